#pragma once

#include "CopyProperties.h"
#include "DeckTutorialCopy.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The deck tutorial's steps and demo for the views:
//   DeckTutorial.next(DeckTutorial.Keep), DeckTutorial.pose(step, phase), DeckTutorial.Mac
// Steps travel as their raw values (1 to 5); 0 means "no step".
class DeckTutorialObject : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(DeckTutorial)
    QML_SINGLETON
    Q_PROPERTY(QList<int> allCases READ allCases CONSTANT)
    Q_PROPERTY(int loopMs READ loopMs CONSTANT)
public:
    enum Step { Keep = 1, SortOut = 2, Later = 3, Edits = 4, Apply = 5 };
    Q_ENUM(Step)
    enum Platform { Mac = 0, Phone = 1, Pad = 2 };
    Q_ENUM(Platform)

    using QObject::QObject;

    [[nodiscard]] QList<int> allCases() const;
    [[nodiscard]] int loopMs() const;
    Q_INVOKABLE int next(int step) const;
    Q_INVOKABLE int previous(int step) const;
    // The loop phase after `elapsedMs` of a step's demo.
    Q_INVOKABLE double phase(double elapsedMs) const;
    // The demo frame {x, y, rotation, scale, opacity, stamp, button, chipOn,
    // stars, counter, applyActive, backup}; a negative phase gives the still frame.
    Q_INVOKABLE QVariantMap pose(int step, double phase) const;
    // Title and artist of the demo card: trimmed, placeholders when empty.
    Q_INVOKABLE QString demoTitle(const QString &title) const;
    Q_INVOKABLE QString demoArtist(const QString &artist) const;
};

// The deck tutorial's texts for the views: DeckTutorialCopy.skip,
// DeckTutorialCopy.stepBody(step, platform), ...
class DeckTutorialCopyObject : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(DeckTutorialCopy)
    QML_SINGLETON
    TAVRIN_DECK_TUTORIAL_TEXTS(TAVRIN_COPY_PROPERTY)
public:
    using QObject::QObject;

    // Unknown steps and platforms give empty texts.
    Q_INVOKABLE QString stepTitle(int step) const;
    Q_INVOKABLE QString stepBody(int step, int platform) const;
    // The explanation the tutorial shows and speaks: the notice in place of
    // the Sort Out text when sorting out is not available.
    Q_INVOKABLE QString shownBody(int step, int platform, bool sortOutAvailable) const;
    // Title, ". ", explanation: what a step change announces.
    Q_INVOKABLE QString announcement(int step, int platform, bool sortOutAvailable) const;
    Q_INVOKABLE QString stepLabel(int step) const;
    Q_INVOKABLE QString counterLabel(int count, int platform) const;
    Q_INVOKABLE QString applyButton(int count) const;
};
