// The pause menu: opening it shows UIManager's MenuParent and pauses the game through the time
// scale manager (touch buttons hidden, pad vibration stopped); closing it resumes. The menu's
// state is the panel's openness. MenuManagerWithoutUIManager does the same for scenes that hold
// their own menu panel. MenuBar is the tab bar inside a menu, stepped with the stick's left and
// right presses.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/data/Schema.h"
#include "framework/SingletonComponent.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class Image;
}
class SelectableButtonParent;

class MenuManager : public SingletonComponent<MenuManager> {
public:
    static void Describe(engine::Schema<MenuManager>&) {}
    static bool IsOpen();
    void DoMenu();
    virtual void DoMenu(bool open);  // authored
};

class MenuManagerWithoutUIManager : public SingletonSerializedComponent<MenuManagerWithoutUIManager> {
public:
    static void Describe(engine::Schema<MenuManagerWithoutUIManager>& s);
    engine::Ref<SelectableButtonParent> MenuParent;
    static bool IsOpen();
    void DoMenu(bool open);
};

class MenuBar : public UpdateFromEx {
public:
    static void Describe(engine::Schema<MenuBar>& s);

    engine::Color color_Normal{1, 1, 1, 1};
    engine::Color color_Selected{0.3f, 0.3f, 0.3f, 1};
    std::vector<engine::Ref<engine::Image>> Buttons;
    std::vector<engine::Ref<engine::Image>> ButtonsChildren;
    std::vector<engine::Ref<engine::SceneObject>> Panels;
    int currentIndex = 0;

    void Start() override;
    void Selected(engine::Image* button);
    void UpdateMe() override;
    void Change(bool next);
};
