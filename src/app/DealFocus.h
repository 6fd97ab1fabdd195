#pragma once

#include <QString>

class MivoraManagerAppDelegate;

// Brings the application's window up on one deal, as a click on its reminder asks: the
// window is shown and raised, screens pushed over the deal list are closed (a screen
// presented over everything, such as a half-typed import, is left for the person to
// finish), the search is emptied and the list scrolls to the deal. False when the window
// or the list is not there, or no listed deal has the key (the list is shown all the same).
bool bringUpDeal(MivoraManagerAppDelegate& delegate, const QString& key);
