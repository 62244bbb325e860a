#pragma once
// The main window's real parts, made for the first slideshow of the document controller's
// current document: the timeline, the preview, the edit tool bar and the top bar.

#include "MainWindowParts.h"

class MyDocumentController;

MainWindowPartMakers programPartMakers(MyDocumentController& documents);
