/*
 * Passes the arguments to RunnerMain() and returns its result as exit code.
 */
#include "runner_main.h"

int main(int argc, char *argv[])
{
    return bm::RunnerMain(argc, argv);
}
