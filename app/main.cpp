// The desktop program; everything it does is LyranoProgram, which tests run
// in process.
#include "app/program/LyranoProgram.h"

int main(int argc, char** argv) {
    return LyranoProgram::run(argc, argv);
}
