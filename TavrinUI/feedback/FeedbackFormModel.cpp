/*
 * Runs the feedback form: setters edit one draft, problem texts are worked out from it on each
 * read, and send() checks it and submits it. Building the report and submitting are done by two
 * functions given to the constructor, which may answer later, so m_loading and m_isSending mark
 * what is under way. A send whose report is not there yet is carried on from the collection's
 * callback. The outcome lands in m_result or m_errorText, and stateChanged tells the view.
 */
#include "FeedbackFormModel.h"

#include "FeedbackCopy.h"
#include "FeedbackLimits.h"
#include "Graphemes.h"

#include <QPointer>

FeedbackFormModel::FeedbackFormModel(const FeedbackDraft &draft, const std::optional<QString> &diagnostics,
                                     bool showsPreview, const std::optional<FeedbackSubmitResult> &result,
                                     LoadDiagnostics loadDiagnostics, Submit submit, QObject *parent)
    : QObject(parent), m_draft(draft), m_diagnostics(diagnostics), m_showsPreview(showsPreview), m_result(result),
      m_loadDiagnostics(std::move(loadDiagnostics)), m_submit(std::move(submit))
{
    // The error texts and canSend are computed from the draft, the focus and the send state, so a
    // change in any of the three must announce them again, or bindings keep old values.
    connect(this, &FeedbackFormModel::draftChanged, this, &FeedbackFormModel::problemsChanged);
    connect(this, &FeedbackFormModel::focusChanged, this, &FeedbackFormModel::problemsChanged);
    connect(this, &FeedbackFormModel::stateChanged, this, &FeedbackFormModel::problemsChanged);
}

int FeedbackFormModel::resultScreen() const
{
    if (!m_result)
        return NoResult;
    if (m_result->kind == FeedbackSubmitResult::Kind::sent)
        return SentScreen;
    if (m_result->kind == FeedbackSubmitResult::Kind::queued)
        return QueuedScreen;
    return NoResult;
}

QString FeedbackFormModel::textError() const
{
    const auto problem = m_draft.validate();
    if (!problem)
        return {};
    // Text that is too long is reported while typing, but empty text only after a first try to
    // send, so a fresh form opens without an error.
    if (problem->kind == FeedbackValidationError::Kind::textTooLong)
        return problem->message();
    if (problem->kind == FeedbackValidationError::Kind::emptyText && m_triedToSend)
        return problem->message();
    return {};
}

QString FeedbackFormModel::emailError() const
{
    // Not while the user is still typing the address, unless Send was pressed.
    if (m_focus == EmailField && !m_triedToSend)
        return {};
    const auto problem = FeedbackDraft::validateEmail(m_draft.trimmedEmail());
    return problem ? problem->message() : QString();
}

QString FeedbackFormModel::characterCount() const
{
    return FeedbackCopy::characterCount(Graphemes::count(m_draft.trimmedText()));
}

bool FeedbackFormModel::isOverLimit() const
{
    return Graphemes::count(m_draft.trimmedText()) > FeedbackLimits::maxTextCharacters;
}

bool FeedbackFormModel::canSend() const
{
    // Before the first try the button works even with an invalid draft, since pressing it is what
    // brings up the problems. After that it is off until the draft validates.
    return !m_isSending && !(m_triedToSend && m_draft.validate());
}

void FeedbackFormModel::changeDraft(const std::function<void(FeedbackDraft &)> &change)
{
    const FeedbackDraft before = m_draft;
    change(m_draft);
    // Writing an equal value emits nothing, which keeps a view that writes back what it reads from
    // looping.
    if (m_draft == before)
        return;
    const bool attachmentChanged = before.includeDiagnostics != m_draft.includeDiagnostics;
    emit draftChanged();
    if (attachmentChanged)
        loadDiagnosticsIfNeeded();
}

void FeedbackFormModel::setKindSelection(int kind)
{
    // An index outside the list falls back to the "other" kind.
    const auto chosen = FeedbackKinds::all().value(kind, FeedbackKind::other);
    changeDraft([&](FeedbackDraft &d) {
        d.kind = chosen;
        if (!m_diagnosticsTouched)
            d.includeDiagnostics = FeedbackKinds::includesDiagnosticsByDefault(chosen);
    });
}

void FeedbackFormModel::setAttachDiagnosticsSelection(bool on)
{
    // Set even when the value stays the same: any use of the toggle ends the kind's say over the
    // attachment.
    m_diagnosticsTouched = true;
    changeDraft([&](FeedbackDraft &d) { d.includeDiagnostics = on; });
}

void FeedbackFormModel::setText(const QString &text)
{
    changeDraft([&](FeedbackDraft &d) { d.text = text; });
}

void FeedbackFormModel::setEmail(const QString &email)
{
    changeDraft([&](FeedbackDraft &d) { d.email = email; });
}

void FeedbackFormModel::setShowsPreview(bool value)
{
    if (value == m_showsPreview)
        return;
    m_showsPreview = value;
    emit showsPreviewChanged();
}

void FeedbackFormModel::setFocus(int field)
{
    if (field == m_focus)
        return;
    m_focus = field;
    emit focusChanged();
}

void FeedbackFormModel::loadDiagnosticsIfNeeded()
{
    if (!m_draft.includeDiagnostics || m_diagnostics || m_loading || !m_loadDiagnostics)
        return;
    collectDiagnostics();
}

void FeedbackFormModel::collectDiagnostics()
{
    // One collection at a time: a send while one runs waits for it.
    if (m_loading)
        return;
    // Set before the call because the loader may answer at once. Set afterwards, it would
    // overwrite the callback's reset and block later collections.
    m_loading = true;
    // The guarded pointer lets a late answer find that the model is gone and do nothing.
    m_loadDiagnostics([self = QPointer<FeedbackFormModel>(this)](const QString &text) {
        if (!self)
            return;
        self->m_loading = false;
        self->m_diagnostics = text;
        emit self->diagnosticsChanged();
        if (self->m_isSending && self->m_draft.includeDiagnostics)
            self->submitWith(text);
    });
}

void FeedbackFormModel::send()
{
    if (m_isSending)
        return;
    m_triedToSend = true;
    m_errorText.reset();
    if (const auto problem = m_draft.validate()) {
        // Empty text moves the focus to its field, text that is too long leaves the focus alone,
        // and any other problem clears it.
        if (problem->kind == FeedbackValidationError::Kind::emptyText)
            setFocus(TextField);
        else if (problem->kind != FeedbackValidationError::Kind::textTooLong)
            setFocus(NoField);
        emit stateChanged();
        return;
    }
    setFocus(NoField);
    // Must be true before anything is submitted, since an immediate answer sets it back to false.
    m_isSending = true;
    emit stateChanged();
    if (!m_draft.includeDiagnostics)
        return submitWith(std::nullopt);
    if (m_diagnostics)
        return submitWith(m_diagnostics);
    collectDiagnostics();
}

void FeedbackFormModel::submitWith(const std::optional<QString> &report)
{
    m_submit(m_draft, report, [self = QPointer<FeedbackFormModel>(this)](const FeedbackSubmitResult &result) {
        if (!self)
            return;
        // A rejected or failed send keeps the form open with a note, while any other result is
        // stored for the result screen.
        if (result.kind == FeedbackSubmitResult::Kind::rejected || result.kind == FeedbackSubmitResult::Kind::failed)
            self->m_errorText = result.text;
        else
            self->m_result = result;
        // Both fields are final before the one signal goes out, so the view never sees a result
        // while still sending.
        self->m_isSending = false;
        emit self->stateChanged();
    });
}
