#include "StandardCollator.h"

#include <QLocale>

QCollator standardCollator()
{
    // The C locale has no collation rules (and no numeric mode); use English's then.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    return collator;
}
