// The VST3 host tests link no code of ours but this small main and its environment.
#include "support/TestEnvironment.cpp"
#include "support/TestMain.cpp"
