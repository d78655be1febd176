#include "TavrinApp.h"
#include "ThreadPools.h"

int main(int argc, char *argv[])
{
    // Named before any work starts, so no pooled thread goes unnamed.
    (void)ThreadPools::shared(ThreadPools::Kind::work);
    return TavrinApp::run(argc, argv);
}
