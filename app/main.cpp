/*
 * Hands the command line on and returns the assistant's exit code.
 */
#include "Startup.h"

int main(int argc, char **argv)
{
    return kelumRunAssistant(argc, argv);
}
