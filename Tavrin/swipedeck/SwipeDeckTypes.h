#pragma once

class QQmlEngine;

// The deck's C++ types for the views (module "Tavrin.Deck") and the card
// cover provider of `engine`.
void registerSwipeDeckTypes(QQmlEngine *engine);
