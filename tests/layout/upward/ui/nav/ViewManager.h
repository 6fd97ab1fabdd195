// Its own folder and a lower one: allowed.
#include "ui/nav/ViewManager.h"
#include "platform/widgets/Window.h"
