// GUI script files: interactive controls described as text, each with a
// standard look and optional looks for hover (OVER), press (CLICK) and the
// inactive state (UNACTIVE), between which the control eases.
//
//   OBJECT FULLSCREEN_ON {
//       POSITION = "430 347"
//       GFX = "../check-off.png"
//       STEPDELTA = 0.1
//       OVER { GFX = "../check-off-over.png" }
//   }
//   PROPCLASS name { ...look keywords... }
//   LUASCRIPT file.lua
//
// Paths inside a script (pictures, fonts, text references, the Lua file) are
// relative to the script's own folder. A TGui reads the file, updates its
// objects from the mouse each frame, reports hover and clicks by id and draws
// them. A script's Lua file runs sandboxed (luasandbox.h): only its start
// function is called, once, and it can reach nothing outside itself.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "ui/guitypes.h"
#include "ui/img.h"

class TLuaScript;

struct TGuiTOken {
    int32_t line = 0;   // source line where the token starts
    std::string txt;
};

class TGuiEntry {
public:
    std::string name;
    std::string value;
    virtual ~TGuiEntry() = default;
};
using TGuiEntryPtr = std::shared_ptr<TGuiEntry>;

// "name { entries }": a nested look (OVER, CLICK, UNACTIVE) or any other block.
class TGuiBlock : public TGuiEntry {
public:
    std::vector<TGuiEntryPtr> entrys;
};
using TGuiBlockPtr = std::shared_ptr<TGuiBlock>;

// Action numbers of the looks.
enum GuiAction : int32_t { GuiStandard = 0, GuiOver = 1, GuiClick = 2, GuiUnactive = 3 };
// ALIGN values.
enum GuiAlign : int32_t { AlignNone = 0, AlignLeft = 1, AlignUp = 2, AlignDown = 3, AlignRight = 4 };

// One look of an object, or a named property class. An unset optional is a
// property the look does not give; drawing then falls back to the standard look.
class TProperties {
public:
    std::string id;            // property class name; empty for an object's own looks
    int32_t action = GuiStandard;
    int32_t visible = 1, active = 1;
    std::optional<TDim> dim;   // POSITION
    int32_t dimAlign = AlignNone;
    std::optional<TDim> addDim;
    std::optional<TAlpha> alpha;
    std::optional<TShadow> shadow;   // no keyword sets it
    std::optional<TScale> scale;
    TImgPtr img;
    std::optional<TRGB> rgb;
    std::string txt;
    std::optional<TAlpha> tAlpha;
    std::optional<TShadow> tShadow;
    std::optional<TScale> tScale;
    std::optional<TRGB> tRgb;
    std::optional<plat::Font> font;  // set: a null font draws in the default font
    std::optional<TRGB> outRgb;
    std::optional<TDim> textAddDim;
    std::string onClick, onOver;     // stored for script hooks; nothing calls them
    std::string pinToString;
    std::optional<float> stepP;

    virtual ~TProperties() = default;
    // Copies every field this look has not set from `cls`, position excepted.
    virtual void copyFromProperties(const TProperties& cls);
};
using TPropertiesPtr = std::shared_ptr<TProperties>;

class TGuiObject;
using TGuiObjectPtr = std::shared_ptr<TGuiObject>;

class TGuiObject : public std::enable_shared_from_this<TGuiObject> {
public:
    TPropertiesPtr standardProps;
    TPropertiesPtr actProps;
    TPropertiesPtr docProps;   // the look being eased toward, or none
    std::vector<TPropertiesPtr> properties;   // standard first
    TDim dim;
    float per = 0, dPer = 0;
    float stepPer = 0;         // sin(90 deg * per)
    float stepDelta = 1;
    float scaleX = 1, scaleY = 1;
    std::string id;            // upper case
    int32_t visible = 1, active = 1;
    float alpha = 1;
    std::vector<TGuiObjectPtr> objects;   // objects pinned to this one
    std::weak_ptr<TGuiObject> pinTo;
    int32_t over = 0, clicked = 0, holded = 0;
    int32_t lastAction = 0;
    int32_t wasRemembered = 0;
    float startCX = 0, startCY = 0;

    virtual ~TGuiObject() = default;

    // Centre = the centre remembered on the first call + (dx, dy) * (1 - t).
    virtual void VectorMe(float dx, float dy, float t);
    // Shows/hides and enables/disables the object itself.
    virtual void SetState(int32_t visible, int32_t active);
    virtual void _InitPosByAlign();
    virtual void _InitPosition();
    virtual void _InitDimByImg();
    virtual void _InitDimByTxt();
    // Size from the picture or the text, then position by ALIGN and POSITION.
    virtual void InitDim();
    // Starts in the standard look, fully eased, with its size known.
    virtual void InitObject();
    // Moves with `target` from now on (PINTO).
    virtual void PinMeTo(const TGuiObjectPtr& target);
    // The look for a GuiAction, or null when the object has none.
    virtual TPropertiesPtr GetPropertiesByAction(int32_t action) const;
    virtual TPropertiesPtr GetPropertiesByActionString(const std::string& name) const;

    // Pictures.
    virtual void _drawObjectScale(const TProperties& p);
    virtual void _drawObjectAlpha(const TProperties& p, float factor);
    virtual void _drawObjectRGB(const TProperties& p);
    virtual void _drawNormalImages();
    virtual void _drawOnlyProps(const TProperties& p, float alphaFactor);
    virtual void _drawProperScale(const TProperties& from, const TProperties& to);
    virtual void _drawProperRGB(const TProperties& from, const TProperties& to);
    virtual void _drawProperAlpha(const TProperties& from, const TProperties& to);
    virtual void _drawImageStep();
    virtual float CountXStep(const std::optional<TDim>& from, const std::optional<TDim>& to) const;
    virtual float CountYStep(const std::optional<TDim>& from, const std::optional<TDim>& to) const;
    virtual void _drawImage();
    // Texts.
    virtual void _drawMyText(const std::string& text, float x, float y, float sx, float sy);
    virtual TScale _drawTextScale(const TProperties& p);
    virtual float _drawTextAlpha(const TProperties& p);
    virtual std::optional<TRGB> _drawTextRGB(const TProperties& p);
    virtual std::optional<TRGB> _drawTextRGBOutline(const TProperties& p);
    virtual plat::Font _drawTextFont(const TProperties& p);
    virtual std::optional<TShadow> _drawTextShadow(const TProperties& p);
    virtual void _drawNormalTexts();
    virtual void _drawTextProps(const TProperties& p, float opacity);
    virtual void _drawTextPropsOutline(const std::string& text, float x, float y, const TScale& sc,
                                       const TRGB& outline, float a);
    virtual TScale _drawProperTextScale(const TProperties& from, const TProperties& to);
    virtual std::optional<TRGB> _drawProperTextRGB(const TProperties& from, const TProperties& to);
    virtual float _drawProperTextAlpha(const TProperties& from, const TProperties& to);
    virtual std::optional<TShadow> _drawProperTextShadow(const TProperties& from, const TProperties& to);
    virtual void _drawTextStep();
    virtual void _drawText();
    // Draws the pictures then the texts, blended between the eased looks.
    virtual void draw();
    virtual void _updateOver();
    virtual void _updatePer();
    // Hover and click from the mouse, then eases toward the look they select.
    virtual void update();

    // The look currently shown (the standard look when none is set).
    const TProperties& current() const;

private:
    // Draws `text` centred on (x, y) with its outline, shadow and colour.
    void drawTextAt(const std::string& text, const plat::Font& font, float x, float y, const TScale& sc,
                    const std::optional<TRGB>& rgb, float a, float shadowFactor, const std::optional<TShadow>& sh,
                    const std::optional<TRGB>& outline);
};

class TGui {
public:
    std::vector<TGuiObjectPtr> objects;           // file order
    std::vector<TPropertiesPtr> propClasses;
    TGuiObjectPtr over, click;
    TGuiObjectPtr holded;                         // reset every update; never set
    int32_t visible = 1;
    std::deque<TGuiTOken> tokens;
    std::string txt;                              // tokenizer: the token being read
    int32_t line = 1, quote = 0;
    std::string myPath;
    std::shared_ptr<TLuaScript> luaObject;
    // Folder the script's own paths are relative to (the script's folder
    // with a trailing slash). Paths are joined to it instead of changing the
    // process's working folder, which other code relies on.
    std::string baseDir;
    int32_t luaUpdate = 0;

    virtual ~TGui();

    // Opacity of every object.
    virtual void setGuiAlpha(float a);
    virtual void setLuaUpdate(int32_t flag);
    virtual void printObjects() const;
    // Visible objects are drawn and take the mouse; hidden ones do neither.
    virtual void show();
    virtual void hide();
    // Splits a script's text into tokens at spaces, new lines and ';' (quotes
    // keep spaces).
    virtual void parseTokens(const std::string& text);
    // Entries until "}" or the end of the tokens; nullopt after a syntax error.
    virtual std::optional<std::vector<TGuiEntryPtr>> readEntrys();
    // The object with that id (any case), or null.
    virtual TGuiObjectPtr GetObject(const std::string& id) const;
    virtual TPropertiesPtr GetPropertiesClass(const std::string& name) const;
    virtual int32_t GetObjectAlign(const std::string& text) const;
    virtual TImgPtr GetObjectGFX(const std::string& picture) const;
    virtual TDim GetObjectDim(const std::string& text) const;
    virtual TRGB GetObjectRGB(const std::string& text) const;
    virtual std::optional<TShadow> GetObjectShadowData(const std::string& text) const;
    virtual void GetObjectScaleData(TProperties& props, const std::string& text) const;
    virtual void GetObjectTextData(TProperties& props, const std::string& text) const;
    virtual void GetObjectFontData(TProperties& props, const std::string& text) const;
    virtual void GetTextScaleData(TProperties& props, const std::string& text) const;
    virtual void GetTextRGBData(TProperties& props, const std::string& text) const;
    virtual TPropertiesPtr ReadPropertiesOnly(const std::vector<TGuiEntryPtr>& entries);
    virtual std::vector<TPropertiesPtr> ReadProperties(const std::vector<TGuiEntryPtr>& entries);
    virtual void CheckObjectsPins();
    virtual void CheckObjectsDims();
    // The looks with the standard one checked first; empty (after a debug
    // line) when there is none.
    virtual std::vector<TPropertiesPtr> CheckPropertiesArray(const std::vector<TPropertiesPtr>& list);
    virtual void CheckStandardData(TProperties& props);
    // Appends a copy of property class `entry.value` with `action`; 0 when it does not exist.
    virtual int32_t addPropertiesClassToList(std::vector<TPropertiesPtr>& list, const TGuiEntry& entry,
                                             int32_t action);
    virtual void addObject();
    virtual void addPropClass();
    virtual void addScript();
    virtual void AddToken();
    virtual TGuiObjectPtr GiveObjectData(const TPropertiesPtr& standard, const std::vector<TPropertiesPtr>& looks,
                                         const std::string& id);
    // Turns the tokens into objects, property classes and the Lua script.
    virtual void readObjects();
    // Updates every visible object from this frame's mouse.
    virtual void update();
    // Moves every object as TGuiObject::VectorMe does.
    virtual void VectorMe(float dx, float dy, float t);
    // 1 when the object was clicked / is under the mouse this frame.
    virtual int32_t clickedItem(const std::string& id) const;
    virtual int32_t overItem(const std::string& id) const;
    virtual void draw();
    virtual void clear() {}
    // Reads, parses and builds the script at `path`; errors are reported and
    // leave the objects read so far.
    virtual void LoadMe(const std::string& path);

private:
    std::optional<std::vector<TGuiEntryPtr>> readBlock(int depth, bool& closed);
    // Takes "<name> {" off the tokens; false after reporting a declaration
    // that is cut short or lacks its brace.
    bool openBlock(size_t minTokens, const char* what, TGuiTOken& name);
    int32_t tokenLine_ = 1;   // line where the token being read started
};
using TGuiPtr = std::shared_ptr<TGui>;

// A new TGui with LoadMe(path) done. Also lets the screen base drive GUIs.
TGuiPtr LoadGui(const std::string& path);
// Points the screen base's GUI hooks at TGui::draw and TGui::update.
void InstallGuiScreenHooks();
