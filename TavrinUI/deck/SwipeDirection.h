#pragma once

#include "RemovalReason.h"

#include <QUuid>

// Where a card leaves the deck: Sort Out (left, with its reason), Keep (right)
// or Later (up).
struct SwipeDirection {
    enum class Kind { remove, advance, skip };
    Kind kind = Kind::advance;
    RemovalReason reason = RemovalReason::unwanted; // read only for remove

    [[nodiscard]] static SwipeDirection remove(RemovalReason reason) { return {Kind::remove, reason}; }
    [[nodiscard]] static SwipeDirection advance() { return {Kind::advance, RemovalReason::unwanted}; }
    [[nodiscard]] static SwipeDirection skip() { return {Kind::skip, RemovalReason::unwanted}; }

    bool operator==(const SwipeDirection &other) const
    {
        return kind == other.kind && (kind != Kind::remove || reason == other.reason);
    }
};

// Asks the front card to leave as if swiped; a fresh id each time, so two
// commands in one direction are two requests.
struct SwipeCommand {
    QUuid id;
    SwipeDirection direction;

    [[nodiscard]] static SwipeCommand make(SwipeDirection direction) { return {QUuid::createUuid(), direction}; }
    bool operator==(const SwipeCommand &) const = default;
};
