#pragma once
// The disc and media-library items of the Build menu are shown only while their hand-off has a
// program or folder, set by the user or found on the desktop; they follow both each time the
// menu opens.

class DocumentMenus;

class HandoffMenuItems {
public:
    static void follow(DocumentMenus& menus);
    static void update(DocumentMenus& menus);
};
