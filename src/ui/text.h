// Text layout: every longer text of the game is wrapped to a width and drawn
// line by line in a font. Three layouts live side by side because the screens
// that use them expect different alignment codes and reference points:
//   TFormatedText - wrapped once, drawn from a top-left corner (elements, buttons);
//   TTextBox      - wrapped once into words, drawn centred on a point (bubbles, tips);
//   DrawTextArea  - wraps and draws in one call, returns the height (pop-up, shop).
// All of them measure with the platform's text width in the font they draw
// with, so what is measured is what appears.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

// ---------------------------------------------------------------- font cache

// One cached font: the file it came from and its pixel size.
class TMyFont {
public:
    std::string path;
    int size = 0;
    plat::Font font;   // null when the file could not be read (the default font draws instead)
};

// The cached font for (path, size), loading it on first use. The path is
// compared ignoring case because the data was written on a case-insensitive
// file system. Fonts stay for the whole run, so glyphs are rasterised once.
plat::Font GetFont(const std::string& path, int size);
// Every font loaded so far (for tests and diagnostics).
const std::vector<std::shared_ptr<TMyFont>>& FontCache();
// Drops every cached font. The game never does; a test that replaces the
// renderer does it first, because a font's glyph pages live in the renderer.
void ClearFontCache();

// Width of `text` in `font` at scale 1; the current font stays selected.
float TextWidthIn(const plat::Font& font, const std::string& text);

// ---------------------------------------------------------------- TFormatedText

class TFormatedText {
public:
    std::vector<std::string> texts;   // the wrapped lines
    plat::Font font;                  // the font the lines were measured in
    int lines = 0;
    int OneHeight = 0;                // line step: text height + spacing
    int Width = 0;                    // wrapping width, also the alignment box width
    int Height = 0;                   // lines * OneHeight after CountHeight
    int pomY = 0;                     // starting y of the last outlined draw

    virtual ~TFormatedText() = default;
    // One line spread over Width with equal gaps between its words.
    virtual void DrawCutText(const std::string& line, float x, float y);
    // align: 0 left, 1 centred in Width, 2 right, 3 justified (last line left); other: left.
    virtual void Draw(float x, float y, int align);
    // Left-aligned lines with a one-pixel black outline, then in (r, g, b).
    virtual void DrawOutLined(float x, float y, int r, int g, int b);
    virtual int CountHeight();
};
using TFormatedTextPtr = std::shared_ptr<TFormatedText>;

// Wraps `text` at single spaces to `width` pixels in `font`. Width 0 puts
// every word on its own line; pass the text's own width for one line.
TFormatedTextPtr FormatText(const std::string& text, const plat::Font& font, int width, int spacing = 0);

// ---------------------------------------------------------------- TTextBox

class TWord {
public:
    std::string t;     // the word as drawn
    int c = 0;         // colour code 0..9 written as "\N" before the word; kept, not drawn
    float width = 0;   // text width of t

    virtual ~TWord() = default;
    // Draws t at (x, y) truncated to whole pixels; returns width.
    virtual float Draw(float x, float y);
};
using TWordPtr = std::shared_ptr<TWord>;

class TWordLine {
public:
    std::vector<TWordPtr> words;
    float width = 0;   // words plus one space between neighbours

    virtual ~TWordLine() = default;
    virtual void AddWord(const TWordPtr& word);
    virtual float CountWidth();
};
using TWordLinePtr = std::shared_ptr<TWordLine>;

class TTextBox {
public:
    std::string text;
    std::vector<TWordLinePtr> lines;
    float width = 0;            // wrapping width
    float height = 0;           // lines * standardHeight
    float standardHeight = 0;   // line step: height of a reference string in the font
    plat::Font font;
    float BaseX = 0, baseY = 0; // top-left of the block at the last Draw

    virtual ~TTextBox() = default;
    virtual void CountMyDims();
    virtual void MakeLines(std::vector<TWordPtr> words);
    virtual void MakeWords();
    virtual void Draw_Left(float x, float y);
    virtual void Draw_Right(float x, float y);
    virtual void Draw_Center(float x, float y);
    virtual void Draw_Justify(float x, float y);   // the bubbles never justify; draws nothing
    // The block centred on (x, y). align: 0 left, 1 right, 2 centred; other: nothing.
    virtual void Draw(float x, float y, int align);
    // White outline of the block's rectangle, to see the layout while designing.
    virtual void DrawBox();
};
using TTextBoxPtr = std::shared_ptr<TTextBox>;

TTextBoxPtr NewTextBox(const std::string& text, const plat::Font& font, float width);
// The first font (callers list them largest first) whose box is at most
// maxHeight high; the box in the last font when none fits.
TTextBoxPtr FitTextBox(const std::string& text, const std::vector<plat::Font>& fonts, float width,
                       float maxHeight);

// ---------------------------------------------------------------- DrawTextArea

// Wraps and draws `text` from (x, y) in `width` pixels; alignName is LEFT,
// RIGHT, CENTER or JUSTIFY (any case, spaces around ignored; other: left).
// A null font keeps the current one. `spare` is unused. Returns the height
// used, so a caller measures a text by drawing it off screen first.
int DrawTextArea(const std::string& text, int x, int y, float width, const std::string& alignName, float spare,
                 const plat::Font& font, int spacing);
