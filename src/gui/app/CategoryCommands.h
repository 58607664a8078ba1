#pragma once

#include <QString>

#include <functional>

namespace shopcsv {

class ItemCommands;
class TMainFrm;

// The commands that edit the category tree: add (a sibling of the selected
// category, or a top-level one), add a child (at most two levels below the
// top), rename, copy (the category alone, at the top level), delete (with its
// subtree and all their items) and clear (its own items only). Each works on
// the selected node; all but 添加 do nothing without one.
class CategoryCommands
{
public:
    CategoryCommands(TMainFrm &window, ItemCommands &items);

    void Add();
    void AddChild();
    void Rename();
    void Copy();
    void Delete();
    void Clear();

private:
    // Runs a command; a store failure is shown as failureText and the message.
    void reportFailure(const QString &failureText, const std::function<void()> &command);

    TMainFrm &m_window;
    ItemCommands &m_items;
};

} // namespace shopcsv
