#include "UpdaterStandIn.h"

void UpdaterStandIn::start(std::function<bool()> isBusy)
{
    m_isBusy = std::move(isBusy);
    m_started = true;
}

void UpdaterStandIn::checkForUpdates()
{
    emit checkFinished(false);
}
