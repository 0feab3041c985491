/*
 * Converts a settings comment to memo text and back. On the way out, each line over
 * ShownCommentLine characters is cut and marked; on the way back, CommentFromMemo restores any
 * line the user left in its cut form. Editing other lines therefore never loses a line's hidden
 * tail.
 */
#include "model/CommentText.h"

namespace {

// The line as the memo shows it: cut after ShownCommentLine characters (not bytes) and marked.
std::string ShownLine(const std::string& line)
{
    // A line has no more characters than bytes, so a line this short needs no scan.
    if (line.size() <= ShownCommentLine)
        return line;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and every other byte starts one.
        // The cut falls at the byte that starts character number ShownCommentLine + 1, so exactly
        // ShownCommentLine characters are kept.
        const bool starts = (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
        if (starts && characters++ == ShownCommentLine)
            return line.substr(0, i) + "…";
    }
    return line;
}

}  // namespace

std::string CommentMemoText(const std::vector<std::string>& comment)
{
    std::string text;
    for (std::size_t i = 0; i < comment.size(); ++i) {
        if (i)
            text += '\n';
        text += ShownLine(comment[i]);
    }
    return text;
}

std::vector<std::string> MemoLines(const std::string& text)
{
    std::vector<std::string> lines;
    if (text.empty())
        return lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(std::move(line));
            line.clear();
            // CR LF counts as one break: "a\r\nb" gives "a" and "b", while "a\n" gives "a" and "".
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    lines.push_back(std::move(line));
    return lines;
}

std::vector<std::string> CommentFromMemo(const std::string& text, const std::vector<std::string>& comment)
{
    // A memo left as shown keeps the comment, so a comment of one empty line stays.
    if (text == CommentMemoText(comment))
        return comment;
    std::vector<std::string> lines = MemoLines(text);
    for (std::size_t i = 0; i < lines.size() && i < comment.size(); ++i)
        if (lines[i] != comment[i] && lines[i] == ShownLine(comment[i]))
            lines[i] = comment[i];
    return lines;
}
