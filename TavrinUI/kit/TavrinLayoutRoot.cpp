/*
 * Stores a container's size and derives its layout class from it.
 */
#include "TavrinLayoutRoot.h"

void TavrinLayoutRoot::setSize(QSizeF size)
{
    m_measured = size;
    // Sent before the class is resolved, so handlers still read the previous layout.
    emit containerSizeChanged();
    const TavrinLayout next = TavrinLayouts::resolve(size, false);
    if (next != m_layout) {
        m_layout = next;
        emit layoutChanged();
    }
}

QString TavrinLayoutRoot::resolve(double width, double height, bool isShortScreen)
{
    return TavrinLayouts::rawValue(TavrinLayouts::resolve(QSizeF(width, height), isShortScreen));
}
