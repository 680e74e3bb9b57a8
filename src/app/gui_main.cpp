// zeta900: the operator program with its window.
#include "ui/app_main.h"

int main(int argc, char** argv) { return z9::ui::runApplication(argc, argv); }
