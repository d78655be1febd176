#pragma once

#include <QObject>

// Holds the deck player's place until it exists: nothing ever plays.
class PlayerStandIn : public QObject
{
    Q_OBJECT
public:
    explicit PlayerStandIn(QObject *parent = nullptr) : QObject(parent) {}
    void stop() {}
};
