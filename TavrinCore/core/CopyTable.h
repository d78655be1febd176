#pragma once

#include <QString>

// A part's constant texts stand once, in a table macro of X(name, "text")
// rows. The part's copy namespace declares and defines a function per row
// (TABLE(TAVRIN_COPY_DECLARE) in its header, TABLE(TAVRIN_COPY_DEFINE) in its
// source), and the views' singleton a constant property per row
// (TABLE(TAVRIN_COPY_PROPERTY), CopyProperties.h). A constant text for a view
// is one row in the table and its use in QML; texts made from values stay functions.
#define TAVRIN_COPY_DECLARE(name, text) [[nodiscard]] QString name();
#define TAVRIN_COPY_DEFINE(name, text)                                                                                 \
    QString name()                                                                                                     \
    {                                                                                                                  \
        return QStringLiteral(text);                                                                                   \
    }
