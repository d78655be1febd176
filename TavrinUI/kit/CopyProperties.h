#pragma once

#include "CopyTable.h"

#include <QObject>

// One row of a copy table (CopyTable.h) as a constant property of a view
// singleton: TABLE(TAVRIN_COPY_PROPERTY) right after QML_SINGLETON.
#define TAVRIN_COPY_PROPERTY(name, text)                                                                               \
    Q_PROPERTY(QString name READ name CONSTANT)                                                                        \
public:                                                                                                                \
    [[nodiscard]] QString name() const                                                                                 \
    {                                                                                                                  \
        return QStringLiteral(text);                                                                                   \
    }                                                                                                                  \
                                                                                                                       \
private:
