#pragma once
// An item of the skinned tree view: a name, a path and an icon, and whether it can be expanded.
// Nodes order by name; anything that is not a node sorts after them.

#include <QImage>
#include <QString>

#include <any>
#include <memory>

class VRTreeNode {
public:
    // A node named "Root" without children.
    VRTreeNode();
    explicit VRTreeNode(QString name);
    static std::shared_ptr<VRTreeNode> nodeDataWithName(const QString& name);

    QString name() const { return name_; }
    void setName(const QString& name) { name_ = name; }
    QString path() const { return path_; }
    void setPath(const QString& path) { path_ = path; }
    QImage image() const { return image_; }
    void setImage(const QImage& image) { image_ = image; }
    bool expandable() const { return expandable_; }
    void setExpandable(bool expandable) { expandable_ = expandable; }
    bool hasChild() const { return hasChild_; }
    void setHasChild(bool hasChild) { hasChild_ = hasChild; }

    // -1, 0 or 1: the plain ordering of the names when `other` holds a node (a VRTreeNode, a
    // pointer to one or a shared pointer to one); -1 for anything else.
    int compare(const std::any& other) const;
    // "<VRTreeNode: 0x…> - 'name' is dir".
    QString description() const;

private:
    QString name_;
    QString path_;
    QImage image_;
    bool expandable_ = false;
    bool hasChild_ = false;
};
