// The calls between the drawing part of the layer and its accessibility. Only files
// inside platform/ include this header.
#pragma once

class QWidget;

// Puts the toolkit's accessibility in front of ours: windows that paint themselves get
// interfaces that expose their drawn text. Called once by PlatformInit.
void InstallAccessibleFactory();
// Drawing through a device context on `widget`'s window has ended: the names its
// controls take from drawn text follow, and assistive technology hears of a changed page.
void AccessiblePageDrawn(QWidget* widget);
