#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The feedback form's texts for its view (FeedbackCopy.title, ...).
class FeedbackCopyObject : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(FeedbackCopy)
    QML_SINGLETON
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString intro READ intro CONSTANT)
    Q_PROPERTY(QString kindLabel READ kindLabel CONSTANT)
    Q_PROPERTY(QString messagePlaceholder READ messagePlaceholder CONSTANT)
    Q_PROPERTY(QString emailLabel READ emailLabel CONSTANT)
    Q_PROPERTY(QString emailPlaceholder READ emailPlaceholder CONSTANT)
    Q_PROPERTY(QString emailHint READ emailHint CONSTANT)
    Q_PROPERTY(QString attachDiagnostics READ attachDiagnostics CONSTANT)
    Q_PROPERTY(QString previewDiagnostics READ previewDiagnostics CONSTANT)
    Q_PROPERTY(QString collectingDiagnostics READ collectingDiagnostics CONSTANT)
    Q_PROPERTY(QString send READ send CONSTANT)
    Q_PROPERTY(QString sending READ sending CONSTANT)
    Q_PROPERTY(QString cancel READ cancel CONSTANT)
    Q_PROPERTY(QString done READ done CONSTANT)
    Q_PROPERTY(QString sentTitle READ sentTitle CONSTANT)
    Q_PROPERTY(QString sentMessage READ sentMessage CONSTANT)
    Q_PROPERTY(QString queuedTitle READ queuedTitle CONSTANT)
    Q_PROPERTY(QString queuedMessage READ queuedMessage CONSTANT)
    // "Bug", "Idea", "Other", in the order of the kinds.
    Q_PROPERTY(QStringList kindLabels READ kindLabels CONSTANT)
public:
    using QObject::QObject;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString intro() const;
    [[nodiscard]] QString kindLabel() const;
    [[nodiscard]] QString messagePlaceholder() const;
    [[nodiscard]] QString emailLabel() const;
    [[nodiscard]] QString emailPlaceholder() const;
    [[nodiscard]] QString emailHint() const;
    [[nodiscard]] QString attachDiagnostics() const;
    [[nodiscard]] QString previewDiagnostics() const;
    [[nodiscard]] QString collectingDiagnostics() const;
    [[nodiscard]] QString send() const;
    [[nodiscard]] QString sending() const;
    [[nodiscard]] QString cancel() const;
    [[nodiscard]] QString done() const;
    [[nodiscard]] QString sentTitle() const;
    [[nodiscard]] QString sentMessage() const;
    [[nodiscard]] QString queuedTitle() const;
    [[nodiscard]] QString queuedMessage() const;
    [[nodiscard]] QStringList kindLabels() const;
};
