/*
 * Font loading and caching, plus three ways to lay out and draw text. FormatText wraps words
 * greedily into TFormatedText lines. TTextBox turns words (with colour codes) into TWordLine rows
 * measured in its own font. DrawTextArea wraps and draws in one pass and returns the height it
 * used. Measuring always happens inside a MeasureIn scope, which restores the caller's font
 * afterwards. The font cache is a process-wide list that a Caches-layer reset clears.
 */
#include "ui/text.h"

#include "core/program_state.h"
#include "core/strutil.h"
#include "core/textfile.h"

namespace {

// Selects a font for measuring and puts the caller's font back afterwards,
// so laying out a text at load time never changes what a screen draws with.
class MeasureIn {
public:
    // The caller's font is saved before the switch, and the destructor restores it, so an early
    // return still leaves the font as it was.
    explicit MeasureIn(const plat::Font& f) : prev_(plat::GetFont()) { plat::SetFont(f); }
    ~MeasureIn() { plat::SetFont(prev_); }
    MeasureIn(const MeasureIn&) = delete;
    MeasureIn& operator=(const MeasureIn&) = delete;

private:
    plat::Font prev_;
};

// Width truncated to whole pixels, as every integer layout step uses it.
int IntWidth(const std::string& s) { return int(plat::TextWidth(s)); }

// Drops the last character (a whole UTF-8 sequence, not a byte).
std::string DropLastChar(std::string s) {
    if (s.empty()) return s;
    size_t i = s.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) i--;
    s.erase(i);
    return s;
}

const char* const kReferenceHeightText = "ABCDEFGHIJKLMNOPRSTUVWXYZabcdefghijklmnoprstuvwxyz01234556789()";

std::vector<std::shared_ptr<TMyFont>>& Cache() {
    static std::vector<std::shared_ptr<TMyFont>> cache;
    return cache;
}

}  // namespace

// ---------------------------------------------------------------- font cache

plat::Font GetFont(const std::string& path, int size) {
    // The lookup compares size exactly and the path without regard to case. A failed load is
    // cached too, so it returns the same empty font from then on.
    for (const auto& f : Cache())
        if (f->size == size && EqualsNoCase(f->path, path)) return f->font;
    auto rec = std::make_shared<TMyFont>();
    rec->path = path;
    rec->size = size;
    rec->font = plat::LoadFont(path, size);
    // A missing font is remembered too, so it is reported once rather than
    // looked for again by every element that names it.
    if (!rec->font) plat::DebugLog("font not loaded: " + path + " at " + std::to_string(size));
    Cache().push_back(rec);
    return rec->font;
}

const std::vector<std::shared_ptr<TMyFont>>& FontCache() { return Cache(); }

void ClearFontCache() { Cache().clear(); }

const TStateReset kStateReset{StateLayer::Caches, [] {
    ClearFontCache();
}};

float TextWidthIn(const plat::Font& font, const std::string& text) {
    MeasureIn measure(font);
    return plat::TextWidth(text);
}

// ---------------------------------------------------------------- TFormatedText

TFormatedTextPtr FormatText(const std::string& text, const plat::Font& font, int width, int spacing) {
    auto ft = std::make_shared<TFormatedText>();
    std::vector<std::string> words = SplitWords(text);
    // A text with no words stays as a single line and keeps the default font, OneHeight and Width.
    if (words.empty()) {
        ft->texts.push_back(text);
        ft->lines = 1;
        ft->CountHeight();
        return ft;
    }
    MeasureIn measure(font);
    ft->font = font;
    // The line pitch is the height of the whole text plus spacing, so every line is the same
    // distance apart.
    ft->OneHeight = int(plat::TextHeight(text)) + spacing;
    ft->Width = width;
    std::string line = words[0];
    for (size_t i = 1; i < words.size(); i++) {
        // This is a greedy fit. The first word of a line is never measured against the width, so a
        // word wider than Width gets a line of its own.
        if (plat::TextWidth(line + " " + words[i]) > float(ft->Width)) {
            ft->texts.push_back(line);
            line = words[i];
        } else {
            line += " " + words[i];
        }
    }
    ft->texts.push_back(line);
    ft->lines = int(ft->texts.size());
    ft->CountHeight();
    return ft;
}

int TFormatedText::CountHeight() {
    Height = lines * OneHeight;
    return Height;
}

void TFormatedText::DrawCutText(const std::string& line, float x, float y) {
    std::vector<std::string> words = SplitWords(line);
    if (words.empty()) return;
    if (words.size() == 1) {
        plat::DrawText(words[0], x, y);
        return;
    }
    float sum = 0;
    std::vector<float> widths;
    widths.reserve(words.size());
    for (const auto& w : words) {
        widths.push_back(plat::TextWidth(w));
        sum += widths.back();
    }
    // The spare width is shared evenly between the gaps. With Width 200 and words 40, 50 and 30
    // wide, the gap is 40, the words start at 0, 80 and 170, and the last one ends at 200.
    float gap = (float(Width) - sum) / float(words.size() - 1);
    for (size_t i = 0; i < words.size(); i++) {
        plat::DrawText(words[i], x, y);
        x += widths[i] + gap;
    }
}

void TFormatedText::Draw(float x, float y, int align) {
    plat::SetScale(1, 1);
    plat::SetRotation(0);
    if (font) plat::SetFont(font);
    for (size_t i = 0; i < texts.size(); i++) {
        const std::string& line = texts[i];
        switch (align) {
            // Here the alignment codes are 1 for centre, 2 for right and 3 for justify. Centring
            // halves in integers: Width 101 and a 40-wide line give an offset of 50 − 20 = 30.
            case 1: plat::DrawText(line, x + float(Width / 2 - IntWidth(line) / 2), y); break;
            case 2: plat::DrawText(line, x + float(Width) - plat::TextWidth(line), y); break;
            case 3:
                // In justified text the last line stays left-aligned, so a short closing line is
                // not stretched across the width.
                if (i + 1 == texts.size())
                    plat::DrawText(line, x, y);
                else
                    DrawCutText(line, x, y);
                break;
            default: plat::DrawText(line, x, y); break;
        }
        y += float(OneHeight);
    }
}

void TFormatedText::DrawOutLined(float x, float y, int r, int g, int b) {
    plat::SetScale(1, 1);
    plat::SetRotation(0);
    if (font) plat::SetFont(font);
    // The start y is kept in pomY because the outline pass below moves y on.
    pomY = int(y);
    plat::SetColor(0, 0, 0);
    // The four diagonal black copies are drawn first, and the coloured pass then goes on top,
    // which leaves a one-pixel dark outline.
    for (const auto& line : texts) {
        plat::DrawText(line, x - 1, y - 1);
        plat::DrawText(line, x - 1, y + 1);
        plat::DrawText(line, x + 1, y - 1);
        plat::DrawText(line, x + 1, y + 1);
        y += float(OneHeight);
    }
    plat::SetColor(r, g, b);
    float yy = float(pomY);
    for (const auto& line : texts) {
        plat::DrawText(line, x, yy);
        yy += float(OneHeight);
    }
}

// ---------------------------------------------------------------- TTextBox

float TWord::Draw(float x, float y) {
    plat::DrawText(t, float(int(x)), float(int(y)));
    return width;
}

void TWordLine::AddWord(const TWordPtr& word) { words.push_back(word); }

float TWordLine::CountWidth() {
    float space = plat::TextWidth(" ");
    width = 0;
    for (size_t i = 0; i < words.size(); i++) {
        // Words are separated by one space width. Widths 10, 20 and 30 with a 5-wide space give
        // 70.
        if (i > 0) width += space;
        width += words[i]->width;
    }
    return width;
}

TTextBoxPtr NewTextBox(const std::string& text, const plat::Font& font, float width) {
    auto box = std::make_shared<TTextBox>();
    box->text = text;
    box->font = font;
    box->width = width;
    box->MakeWords();
    return box;
}

TTextBoxPtr FitTextBox(const std::string& text, const std::vector<plat::Font>& fonts, float width,
                       float maxHeight) {
    TTextBoxPtr box;
    for (const auto& f : fonts) {
        box = NewTextBox(text, f, width);
        // Fonts are tried in the order given, and the first box whose height fits is returned. If
        // none fits, the box from the last font is returned. With an empty list, a box with a null
        // font is built.
        if (box->height <= maxHeight) return box;
    }
    if (!box) box = NewTextBox(text, nullptr, width);
    return box;
}

void TTextBox::MakeWords() {
    std::vector<TWordPtr> words;
    for (const std::string& piece : SplitWords(text)) {
        auto w = std::make_shared<TWord>();
        // A piece counts as a colour code only when it starts with a backslash followed by a
        // digit; the digit becomes c.
        if (piece.size() >= 2 && piece[0] == '\\' && piece[1] >= '0' && piece[1] <= '9') {
            // A colour code: "\3word!" keeps "word" (the closing mark goes too).
            w->c = piece[1] - '0';
            w->t = DropLastChar(piece.substr(2));
        } else {
            w->t = piece;
        }
        words.push_back(w);
    }
    MakeLines(std::move(words));
    CountMyDims();
}

void TTextBox::MakeLines(std::vector<TWordPtr> words) {
    lines.clear();
    if (words.empty()) return;
    MeasureIn measure(font);
    float space = plat::TextWidth(" ");
    auto line = std::make_shared<TWordLine>();
    // The first word always opens the first line, whatever its width.
    words[0]->width = plat::TextWidth(words[0]->t);
    line->AddWord(words[0]);
    line->CountWidth();
    lines.push_back(line);
    for (size_t i = 1; i < words.size(); i++) {
        const TWordPtr& w = words[i];
        w->width = plat::TextWidth(w->t);
        // A word that would push the line past the box width starts a new line, so a word wider
        // than the box stands on its own line.
        if (line->width + space + w->width <= width) {
            line->AddWord(w);
        } else {
            line = std::make_shared<TWordLine>();
            line->AddWord(w);
            lines.push_back(line);
        }
        line->CountWidth();
    }
    for (auto& l : lines) l->CountWidth();
}

void TTextBox::CountMyDims() {
    MeasureIn measure(font);
    // The height of a fixed reference string is used for every line, so boxes in the same font
    // share one line pitch whatever letters they contain.
    standardHeight = plat::TextHeight(kReferenceHeightText);
    height = float(lines.size()) * standardHeight;
}

namespace {

// Draws the box's lines, each starting where `lineStart` puts it.
template <typename F>
void DrawBoxLines(TTextBox& box, float y, F lineStart) {
    float space = plat::TextWidth(" ");
    for (const auto& line : box.lines) {
        float x = lineStart(*line);
        for (const auto& w : line->words) {
            float adv = w->Draw(x, y);
            // The pen is truncated to whole pixels after each word, so the text does not land on
            // fractional x positions.
            x = float(int(x + adv + space));
        }
        y += float(int(box.standardHeight));
    }
}

}  // namespace

void TTextBox::Draw_Left(float x, float y) {
    DrawBoxLines(*this, y, [x](const TWordLine&) { return x; });
}

void TTextBox::Draw_Right(float x, float y) {
    DrawBoxLines(*this, y, [this, x](const TWordLine& l) { return x + width - l.width; });
}

void TTextBox::Draw_Center(float x, float y) {
    DrawBoxLines(*this, y, [this, x](const TWordLine& l) { return x + width / 2 - l.width / 2; });
}

void TTextBox::Draw_Justify(float, float) {}

void TTextBox::Draw(float x, float y, int align) {
    // (x, y) is the centre of the box. The top-left corner is kept in BaseX and baseY for DrawBox.
    BaseX = x - width / 2;
    baseY = y - height / 2;
    // Drawn in the font the words were measured in, so lines keep their widths.
    if (font) plat::SetFont(font);
    // These codes differ from TFormatedText::Draw: here 1 is right and 2 is centre.
    switch (align) {
        case 0: Draw_Left(BaseX, baseY); break;
        case 1: Draw_Right(BaseX, baseY); break;
        case 2: Draw_Center(BaseX, baseY); break;
        case 3: Draw_Justify(BaseX, baseY); break;
        default: break;
    }
}

void TTextBox::DrawBox() {
    plat::SetColor(255, 255, 255);
    plat::DrawRect(BaseX, baseY, width, 1);
    plat::DrawRect(BaseX, baseY + height - 1, width, 1);
    plat::DrawRect(BaseX, baseY, 1, height);
    plat::DrawRect(BaseX + width - 1, baseY, 1, height);
}

// ---------------------------------------------------------------- DrawTextArea

int DrawTextArea(const std::string& text, int x, int y, float width, const std::string& alignName, float,
                 const plat::Font& font, int spacing) {
    enum { Left, Right, Center, Justify } align = Left;
    std::string name = UpperCase(TrimCtl(alignName));
    if (name == "RIGHT") align = Right;
    else if (name == "CENTER") align = Center;
    else if (name == "JUSTIFY") align = Justify;

    if (font) plat::SetFont(font);
    // The line pitch is the height of "A" plus spacing, and the value returned is this pitch times
    // the number of rows drawn.
    const int L = int(plat::TextHeight("A")) + spacing;

    int row = 0;
    auto drawLine = [&](const std::string& raw, bool last) {
        std::string line = TrimCtl(raw);
        float ly = float(y + L * row);
        row++;
        if (align == Right) {
            plat::DrawText(line, float(x) + width - plat::TextWidth(line), ly);
        } else if (align == Center) {
            plat::DrawText(line, float(x) + width / 2 - float(IntWidth(line) / 2), ly);
        } else if (align == Justify && !last) {
            std::vector<std::string> words = SplitWords(line);
            float sum = 0;
            for (const auto& w : words) sum += plat::TextWidth(w);
            // With width 300 and words 100 and 60 wide, the gap is 140, so the second word starts
            // at 240 and ends at 300. A single-word line uses a fixed 8.
            float gap = words.size() > 1 ? (width - sum) / float(words.size() - 1) : 8.f;
            float before = 0;
            for (size_t j = 0; j < words.size(); j++) {
                plat::DrawText(words[j], float(x) + float(j) * gap + before, ly);
                before += plat::TextWidth(words[j]);
            }
        } else {
            plat::DrawText(line, float(x), ly);
        }
    };

    std::string line;
    // A trailing space is added before the split, and the rows are drawn as soon as they fill up,
    // so all wrapping happens in a single pass.
    for (const std::string& word : SplitString(text + " ", " ")) {
        std::string candidate = line.empty() ? word : line + " " + word;
        // An empty line takes its first word whatever its width: a word wider
        // than the area gets a row of its own instead of leaving a blank row.
        if (line.empty() || plat::TextWidth(candidate) <= width) {
            line = std::move(candidate);
        } else {
            drawLine(line, false);
            line = word;
        }
    }
    drawLine(line, true);
    return L * row;
}
