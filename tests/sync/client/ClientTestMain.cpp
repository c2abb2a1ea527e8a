#include <QCoreApplication>

#include <gtest/gtest.h>

// The client runs its requests in local event loops, which need the
// application object; the scripted servers are served by the same loops.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
