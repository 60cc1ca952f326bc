// Localised text files: every text the player reads is a numbered line of a
// file under txt/#LANG#/, named by number or by a [file|line] reference.
#pragma once

#include <memory>
#include <string>
#include <vector>

class TTxtFile {
public:
    std::vector<std::string> txt;   // line 1 is element 0
    int lines() const { return int(txt.size()); }
};
using TTxtFilePtr = std::shared_ptr<TTxtFile>;

// Replaces every "#LANG#" by LangCode.
std::string ReplaceLang(const std::string& path);
TTxtFilePtr LoadTxtFile(const std::string& path);
std::string GetTxtLine(const TTxtFilePtr& file, int n);
std::string GetTxtLine(const TTxtFile& file, int n);
std::string ResolveTextRef(const std::string& ref, const std::string& baseDir);
// True for a string the element loaders treat as a text reference.
bool IsTextRef(const std::string& s);
std::string ReplaceBaseDir(const std::string& path);
std::vector<std::string> SplitLines(const std::string& text);
std::vector<std::string> SplitWords(const std::string& text);
int ParseBool(const std::string& text);
int ParseBlend(const std::string& text);
