#pragma once
// A guard between the accessibility bus and the toolkit's accessibility bridge. The bridge of
// Qt 6.4 ends the program with a segmentation fault when a client asks for all properties of an
// accessible object at once (GetAll through org.freedesktop.DBus.Properties): it reads a second
// argument that GetAll does not carry. The guard answers that request with an error, so that
// the client asks for the properties one by one, which the bridge answers; every other message
// goes on to the bridge.
//
// The bridge connects when a screen reader turns accessibility on, which may be at any time;
// each time, the guard puts itself in front of the bridge's object.

void GuardAccessibilityBus();
