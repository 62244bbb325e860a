/*
 * Builds tree items and orders them by name, unwrapping the other item from a std::any before
 * comparing.
 */
#include "VRTreeNode.h"

VRTreeNode::VRTreeNode()
    : name_(QStringLiteral("Root"))
{
}

VRTreeNode::VRTreeNode(QString name)
    : name_(std::move(name))
{
}

std::shared_ptr<VRTreeNode> VRTreeNode::nodeDataWithName(const QString& name)
{
    return std::make_shared<VRTreeNode>(name);
}

namespace {

// any_cast matches the exact stored type, so each accepted form needs its own try. The result is
// borrowed from `other`, and is null for a stored null pointer as well as for a foreign type.
const VRTreeNode* nodeIn(const std::any& other)
{
    if (const auto* node = std::any_cast<VRTreeNode>(&other))
        return node;
    if (const auto* pointer = std::any_cast<const VRTreeNode*>(&other))
        return *pointer;
    if (const auto* pointer = std::any_cast<VRTreeNode*>(&other))
        return *pointer;
    if (const auto* shared = std::any_cast<std::shared_ptr<VRTreeNode>>(&other))
        return shared->get();
    if (const auto* shared = std::any_cast<std::shared_ptr<const VRTreeNode>>(&other))
        return shared->get();
    return nullptr;
}

} // namespace

int VRTreeNode::compare(const std::any& other) const
{
    const VRTreeNode* node = nodeIn(other);
    if (!node)
        return -1;
    const int order = name_.compare(node->name_, Qt::CaseSensitive);
    // QString::compare promises only a sign, so it is reduced to -1, 0 or 1.
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

QString VRTreeNode::description() const
{
    const QString base = QStringLiteral("<VRTreeNode: 0x%1>").arg(reinterpret_cast<quintptr>(this), 0, 16);
    // Both values go in with one arg() call, so a name that contains %1 is kept as it is.
    return QStringLiteral("%1 - '%2' is dir").arg(base, name_);
}
