#pragma once
// The comment of a settings file as its memo shows it. A line longer than the memo can lay out
// at once is shown cut, with a mark; the comment itself keeps every character.

#include <cstddef>
#include <string>
#include <vector>

// Characters of a comment line that the memo shows.
inline constexpr std::size_t ShownCommentLine = 65536;

// The memo's text: the lines joined by line ends, each longer one cut and marked with "…".
std::string CommentMemoText(const std::vector<std::string>& comment);

// Lines of a memo's text: breaks are CR LF, CR or LF; an empty text has no lines.
std::vector<std::string> MemoLines(const std::string& text);

// The comment a memo's text stands for: the comment itself when the text is as shown, else the
// text's lines, where a line still shown as the comment's line of the same number (cut or not)
// stands for that whole line.
std::vector<std::string> CommentFromMemo(const std::string& text, const std::vector<std::string>& comment);
