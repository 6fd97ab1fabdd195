/*
 * Constructs the platform composer on the given parent, with no further setup.
 */
#include "ui/share/MessageComposeViewController.h"

MessageComposeViewController::MessageComposeViewController(QWidget* parent)
    : platform::MessageComposer(parent) {}
