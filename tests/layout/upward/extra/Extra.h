// A folder the table does not know.
#include "util/GeneralTool.h"
