/*
 * Stores a text's links in scan order and looks them up by index or by a character position.
 */
#include "ui/common/LinkDataHolder.h"

#include <utility>

void LinkDataHolder::Add(LinkData link)
{
    m_links.push_back(std::move(link));
}

const LinkData *LinkDataHolder::Get(qsizetype index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return &m_links[size_t(index)];
}

const LinkData *LinkDataHolder::FindForHover(qsizetype position) const
{
    for (const LinkData &link : m_links) {
        if (link.start < position && position < link.end)
            return &link;
    }
    return nullptr;
}

const LinkData *LinkDataHolder::FindForClick(qsizetype position) const
{
    const LinkData *found = nullptr;
    for (const LinkData &link : m_links) {
        if (position < link.start || position > link.end)
            continue;
        if (!found)
            found = &link;
        else if (link.start < found->start && link.end >= found->end)
            found = &link;
    }
    return found;
}
