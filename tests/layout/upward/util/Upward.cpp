// A core file that includes a screen folder: check-layers must refuse it.
#include "util/GeneralTool.h"
#include "ui/nav/ViewManager.h"
