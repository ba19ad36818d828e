// The container values of the XML vocabulary (common/XmlUtil.h): pairs, and lists of values, of
// pairs and of keyed values.
#pragma once

#include "common/XmlListWalk.h"
#include "common/XmlUtil.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

// Containers. A "list" holds one item element per entry in the container's order; items of a
// container keyed by string carry the key as their "name"; other items have an empty "name";
// pair items (and entries of maps with other keys) are "pair" elements. A list is read through
// the one list walk (common/XmlListWalk.h) by its rule, the count's unless the caller says
// otherwise: the items read replace the container, and a size that disagrees with the items is
// one line. A bad item read (or a keyed one without its key), or an element with neither a
// whole-number size nor an item, leaves the container unchanged and returns false.
template <typename A, typename B>
bool XmlWriteValue(TiXmlNode* parent, const std::pair<A, B>& value, const std::string& name);
template <typename T>
bool XmlWriteValue(TiXmlNode* parent, const std::vector<T>& value, const std::string& name);
template <typename T>
bool XmlWriteValue(TiXmlNode* parent, const std::map<std::string, T>& value, const std::string& name);
template <typename K, typename T>
bool XmlWriteValue(TiXmlNode* parent, const std::map<K, T>& value, const std::string& name);
template <typename A, typename B> bool XmlReadValue(const TiXmlNode* node, std::pair<A, B>* value);
template <typename T> bool XmlReadValue(const TiXmlNode* node, std::vector<T>* value);
template <typename T> bool XmlReadValue(const TiXmlNode* node, std::map<std::string, T>* value);
template <typename K, typename T> bool XmlReadValue(const TiXmlNode* node, std::map<K, T>* value);

template <typename A, typename B>
bool XmlWritePair(TiXmlNode* parent, const std::pair<A, B>& value, const std::string& name)
{
    TiXmlNode* pair = XmlWritePairElement(parent, name);
    if (!pair)
    {
        return false;
    }
    XmlWriteValue(pair, value.first, "First");
    XmlWriteValue(pair, value.second, "Second");
    return true;
}

// Reads First, then Second; a part whose child is missing or bad keeps its value.
template <typename A, typename B> bool XmlReadPair(const TiXmlNode* node, std::pair<A, B>* value)
{
    if (!value)
    {
        return false;
    }
    const TiXmlNode* first = XmlFirstChildElement(node);
    if (!first)
    {
        return false;
    }
    bool ok = XmlReadValue(first, &value->first);
    const TiXmlNode* second = XmlNextSiblingElement(first);
    if (!second)
    {
        return false;
    }
    ok = XmlReadValue(second, &value->second) && ok;
    return ok;
}

template <typename Container>
bool XmlWriteList(TiXmlNode* parent, const Container& items, const std::string& name)
{
    TiXmlNode* list = XmlWriteListElement(parent, name, static_cast<int>(items.size()));
    if (!list)
    {
        return false;
    }
    for (const auto& item : items)
    {
        XmlWriteValue(list, item, std::string());
    }
    return true;
}

template <typename T>
bool XmlWriteList(TiXmlNode* parent, const std::map<std::string, T>& items, const std::string& name)
{
    TiXmlNode* list = XmlWriteListElement(parent, name, static_cast<int>(items.size()));
    if (!list)
    {
        return false;
    }
    for (const auto& item : items)
    {
        XmlWriteValue(list, item.second, item.first);
    }
    return true;
}

template <typename T>
bool XmlReadList(const TiXmlNode* node, std::vector<T>* items, XmlListRule rule = XmlListRule::Count)
{
    if (!items || !XmlIsList(node))
    {
        return false;
    }
    std::vector<T> read;
    bool ok = true;
    XmlWalkListElement("XmlReadList", node, rule,
                       [&](const TiXmlNode* child)
                       {
                           T item{};
                           ok = ok && XmlReadValue(child, &item);
                           if (ok)
                           {
                               read.push_back(item);
                           }
                       });
    if (!ok)
    {
        return false;
    }
    items->swap(read);
    return true;
}

template <typename K, typename T>
bool XmlReadList(const TiXmlNode* node, std::map<K, T>* items, XmlListRule rule = XmlListRule::Count)
{
    if (!items || !XmlIsList(node))
    {
        return false;
    }
    std::map<K, T> read;
    bool ok = true;
    XmlWalkListElement("XmlReadList", node, rule,
                       [&](const TiXmlNode* child)
                       {
                           std::pair<K, T> item{};
                           ok = ok && XmlReadValue(child, &item);
                           if (ok)
                           {
                               read[item.first] = item.second;
                           }
                       });
    if (!ok)
    {
        return false;
    }
    items->swap(read);
    return true;
}

template <typename T>
bool XmlReadList(const TiXmlNode* node, std::map<std::string, T>* items,
                 XmlListRule rule = XmlListRule::Count)
{
    if (!items || !XmlIsList(node))
    {
        return false;
    }
    std::map<std::string, T> read;
    bool ok = true;
    XmlWalkListElement("XmlReadList", node, rule,
                       [&](const TiXmlNode* child)
                       {
                           std::string key;
                           T item{};
                           ok = ok && XmlReadNameAttribute(child, &key) && XmlReadValue(child, &item);
                           if (ok)
                           {
                               read[key] = item;
                           }
                       });
    if (!ok)
    {
        return false;
    }
    items->swap(read);
    return true;
}

template <typename A, typename B>
bool XmlWriteValue(TiXmlNode* parent, const std::pair<A, B>& value, const std::string& name)
{
    return XmlWritePair(parent, value, name);
}
template <typename T>
bool XmlWriteValue(TiXmlNode* parent, const std::vector<T>& value, const std::string& name)
{
    return XmlWriteList(parent, value, name);
}
template <typename T>
bool XmlWriteValue(TiXmlNode* parent, const std::map<std::string, T>& value, const std::string& name)
{
    return XmlWriteList(parent, value, name);
}
template <typename K, typename T>
bool XmlWriteValue(TiXmlNode* parent, const std::map<K, T>& value, const std::string& name)
{
    return XmlWriteList(parent, value, name);
}
template <typename A, typename B> bool XmlReadValue(const TiXmlNode* node, std::pair<A, B>* value)
{
    return XmlReadPair(node, value);
}
template <typename T> bool XmlReadValue(const TiXmlNode* node, std::vector<T>* value)
{
    return XmlReadList(node, value);
}
template <typename T> bool XmlReadValue(const TiXmlNode* node, std::map<std::string, T>* value)
{
    return XmlReadList(node, value);
}
template <typename K, typename T> bool XmlReadValue(const TiXmlNode* node, std::map<K, T>* value)
{
    return XmlReadList(node, value);
}
