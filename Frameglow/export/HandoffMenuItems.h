#pragma once
// The disc and media-library items of the Build menu are shown only while their hand-off is
// configured; they follow the settings each time the menu opens.

class DocumentMenus;

class HandoffMenuItems {
public:
    static void follow(DocumentMenus& menus);
    static void update(DocumentMenus& menus);
};
