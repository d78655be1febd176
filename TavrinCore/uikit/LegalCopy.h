#pragma once

#include "CopyTable.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <utility>

// The legal texts of the about box and the Legal Notices window.
namespace LegalCopy {

// The legal constant texts, one row each: LegalCopy::disclaimer() in C++,
// LegalCopy.disclaimer in the views.
#define TAVRIN_LEGAL_TEXTS(X)                                                                                          \
    X(noticesTitle, "Legal Notices")                                                                                   \
    X(disclaimer, "Tavrin is an independent app. It is not made, endorsed or supported by "                            \
                  "AlphaTheta Corporation or Pioneer DJ.")
TAVRIN_LEGAL_TEXTS(TAVRIN_COPY_DECLARE)
[[nodiscard]] QUrl termsURL(); // https://tavrin.com/terms
// (title, text) in order: Independent App, Trademarks, Your Library, Terms.
[[nodiscard]] const QList<std::pair<QString, QString>> &sections();
// "Legal Notices", the sections with upper-case titles, and the head of the
// open-source list between two rules of 72 "="; ends with a line feed.
[[nodiscard]] QString noticesText();
// The third-party software and files the application ships, with their licences.
[[nodiscard]] QString acknowledgements();
// What the Legal Notices window shows: the notices, two line feeds, the list.
[[nodiscard]] QString legalNoticesDocument();

} // namespace LegalCopy
