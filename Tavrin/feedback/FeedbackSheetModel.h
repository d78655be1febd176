#pragma once

#include "AppStateClient.h"
#include "FeedbackFormModel.h"

#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The glue between the feedback form and the application: a fresh form for
// each presentation, wired to the feedback service, and the "feedback" text
// input source while the sheet is up so the deck's keys stay quiet.
// Main thread.
class FeedbackSheetModel : public AppStateClient
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(FeedbackFormModel *form READ form NOTIFY formChanged)
    Q_PROPERTY(QString diagnosticsSummary READ diagnosticsSummary CONSTANT)

public:
    static inline const QString textInputSource = QStringLiteral("feedback");

    explicit FeedbackSheetModel(QObject *parent = nullptr);
    ~FeedbackSheetModel() override;

    [[nodiscard]] FeedbackFormModel *form() const { return m_form; }
    [[nodiscard]] static QString diagnosticsSummary();

    // The sheet came on screen: a new form (kind Bug, empty, diagnostics
    // attached) and the text input source.
    Q_INVOKABLE void begin();
    // The sheet left the screen by any path: the form is dropped, the source removed.
    Q_INVOKABLE void end();

signals:
    void formChanged();

private:
    FeedbackFormModel *m_form = nullptr;
    bool m_shown = false;
};
