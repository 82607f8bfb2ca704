#pragma once

// The snapshot lives with the views, which take it from the editor's tick.
#include "views/MeterSnapshot.h"
