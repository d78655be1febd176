#include "FeedbackSheetModel.h"

#include "AppState.h"
#include "FeedbackFormModel.h"
#include "FeedbackService.h"
#include "deck/DeckRequests.h"

FeedbackSheetModel::FeedbackSheetModel(QObject *parent) : AppStateClient(parent) {}

FeedbackSheetModel::~FeedbackSheetModel()
{
    end();
}

QString FeedbackSheetModel::diagnosticsSummary()
{
    return QStringLiteral("Lists the versions, the computer model, the Remote Access and iPhone/iPad status, the "
                          "library and Change List counts, recent sync and apply events, and log lines. It holds no "
                          "titles, file names, keys or tokens.");
}

void FeedbackSheetModel::begin()
{
    end();
    if (!m_appState)
        return;
    QPointer<AppState> state = m_appState;
    auto load = [state](std::function<void(const QString &)> done) {
        if (!state)
            return done(QString());
        state->feedback()->diagnosticsText(std::move(done));
    };
    auto submit = [state](const FeedbackDraft &draft, const std::optional<QString> &diagnostics,
                          std::function<void(const FeedbackSubmitResult &)> done) {
        if (!state)
            return done(FeedbackSubmitResult::failed(QStringLiteral("Internal error.")));
        state->feedback()->submit(draft, diagnostics, std::move(done));
    };
    m_form = new FeedbackFormModel(FeedbackDraft::make(FeedbackKind::bug, QString(), QString(), true), std::nullopt,
                                   false, std::nullopt, std::move(load), std::move(submit), this);
    m_shown = true;
    m_appState->deckRequests()->setTextInputActive(textInputSource, true);
    emit formChanged();
}

void FeedbackSheetModel::end()
{
    if (m_shown && m_appState)
        m_appState->deckRequests()->setTextInputActive(textInputSource, false);
    m_shown = false;
    if (!m_form)
        return;
    // A send under way finishes in the service; only the form goes.
    m_form->deleteLater();
    m_form = nullptr;
    emit formChanged();
}
