/*
 * Exposes one feedback draft to QML as properties, with report building and submitting passed in
 * as functions that answer through callbacks. Writable properties go through setters that signal
 * only a real change. The problem texts and canSend are derived and share problemsChanged, which
 * follows the draft, focus and state signals. The view calls loadDiagnosticsIfNeeded() when it
 * shows and send() on request, then reads isSending, errorText and resultScreen for the outcome.
 */
#pragma once

#include "FeedbackDraft.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

// The feedback form's state and rules, for its view: the draft, the report
// built once when it is to be attached, which problems show when, and the
// send flow that ends on the form with a note or on a result screen.
class FeedbackFormModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The presenting sheet makes the form's model.")
    Q_PROPERTY(int kind READ kind WRITE setKindSelection NOTIFY draftChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY draftChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY draftChanged)
    Q_PROPERTY(bool attachDiagnostics READ attachDiagnostics WRITE setAttachDiagnosticsSelection NOTIFY draftChanged)
    Q_PROPERTY(QString diagnostics READ diagnosticsText NOTIFY diagnosticsChanged)
    Q_PROPERTY(bool hasDiagnostics READ hasDiagnostics NOTIFY diagnosticsChanged)
    Q_PROPERTY(bool showsPreview READ showsPreview WRITE setShowsPreview NOTIFY showsPreviewChanged)
    Q_PROPERTY(bool isSending READ isSending NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(int resultScreen READ resultScreen NOTIFY stateChanged)
    Q_PROPERTY(int focus READ focus WRITE setFocus NOTIFY focusChanged)
    Q_PROPERTY(QString textError READ textError NOTIFY problemsChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY problemsChanged)
    Q_PROPERTY(QString characterCount READ characterCount NOTIFY draftChanged)
    Q_PROPERTY(bool isOverLimit READ isOverLimit NOTIFY draftChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY problemsChanged)

public:
    // While EmailField has the focus and no send was tried, emailError stays empty.
    enum Field { NoField = 0, TextField = 1, EmailField = 2 };
    Q_ENUM(Field)
    enum ResultScreen { NoResult = 0, SentScreen = 1, QueuedScreen = 2 };
    Q_ENUM(ResultScreen)

    using LoadDiagnostics = std::function<void(std::function<void(const QString &)>)>;
    using Submit = std::function<void(const FeedbackDraft &, const std::optional<QString> &,
                                      std::function<void(const FeedbackSubmitResult &)>)>;

    // A report passed in counts as already collected, and a sent or queued result opens the form
    // on that screen. The submit function must be set, because it is called without a check.
    FeedbackFormModel(const FeedbackDraft &draft, const std::optional<QString> &diagnostics, bool showsPreview,
                      const std::optional<FeedbackSubmitResult> &result, LoadDiagnostics loadDiagnostics, Submit submit,
                      QObject *parent = nullptr);

    [[nodiscard]] const FeedbackDraft &draft() const { return m_draft; }
    [[nodiscard]] int kind() const { return int(m_draft.kind); }
    [[nodiscard]] QString text() const { return m_draft.text; }
    [[nodiscard]] QString email() const { return m_draft.email; }
    [[nodiscard]] bool attachDiagnostics() const { return m_draft.includeDiagnostics; }
    [[nodiscard]] const std::optional<QString> &diagnostics() const { return m_diagnostics; }
    // Empty both without a report and with an empty one; hasDiagnostics() tells the two apart.
    [[nodiscard]] QString diagnosticsText() const { return m_diagnostics.value_or(QString()); }
    [[nodiscard]] bool hasDiagnostics() const { return m_diagnostics.has_value(); }
    [[nodiscard]] bool showsPreview() const { return m_showsPreview; }
    [[nodiscard]] bool isSending() const { return m_isSending; }
    // Filled by a rejected or failed send and cleared when the next send() begins.
    [[nodiscard]] QString errorText() const { return m_errorText.value_or(QString()); }
    [[nodiscard]] int resultScreen() const;
    [[nodiscard]] int focus() const { return m_focus; }
    [[nodiscard]] bool triedToSend() const { return m_triedToSend; }
    [[nodiscard]] QString textError() const;
    [[nodiscard]] QString emailError() const;
    [[nodiscard]] QString characterCount() const;
    [[nodiscard]] bool isOverLimit() const;
    [[nodiscard]] bool canSend() const;

    // The kind, and the attachment with it until the user sets the toggle.
    void setKindSelection(int kind);
    // Also marks the toggle as touched, after which a change of kind leaves the attachment as it
    // is.
    void setAttachDiagnosticsSelection(bool on);
    void setText(const QString &text);
    void setEmail(const QString &email);
    void setShowsPreview(bool value);
    void setFocus(int field);

    // When the form shows and whenever the attachment changes: builds the
    // report once, only while it is to be attached.
    Q_INVOKABLE void loadDiagnosticsIfNeeded();
    // Does nothing while a send is under way. An invalid draft is not submitted; the call then
    // only updates the focus and makes the problems visible.
    Q_INVOKABLE void send();

signals:
    void draftChanged();
    void diagnosticsChanged();
    void showsPreviewChanged();
    void stateChanged();
    void focusChanged();
    // Emitted through the constructor's connections, not by the setters themselves.
    void problemsChanged();

private:
    // The one way to edit the draft after construction. A direct write to m_draft would skip
    // draftChanged and the loading of the report.
    void changeDraft(const std::function<void(FeedbackDraft &)> &change);
    // Takes no value when the report is not attached, which differs from an empty report.
    void submitWith(const std::optional<QString> &report);
    void collectDiagnostics();

    FeedbackDraft m_draft;
    // Unset until a report arrives; even an empty one counts as collected and is not built again.
    std::optional<QString> m_diagnostics;
    bool m_showsPreview = false;
    bool m_diagnosticsTouched = false;
    // Covers the wait for the report as well as the submission itself.
    bool m_isSending = false;
    // Kept apart from m_isSending because a report can load while the user is still typing. A send
    // started meanwhile uses that collection instead of starting a second one.
    bool m_loading = false;
    std::optional<FeedbackSubmitResult> m_result;
    std::optional<QString> m_errorText;
    // Stays true after the first send(), so from then on problems show as soon as they arise.
    bool m_triedToSend = false;
    int m_focus = NoField;
    LoadDiagnostics m_loadDiagnostics;
    Submit m_submit;
};
