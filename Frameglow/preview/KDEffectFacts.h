#pragma once
// What the preview asks of the effect catalogue about a composition name: how many photos it
// consumes, whether it is a motion, where its file is. The program answers from the shared
// catalogue; tests answer from a table.

#include <QString>
#include <cstdint>

class KDEffectFacts {
public:
    virtual ~KDEffectFacts() = default;
    virtual int64_t imageCountByName(const QString& quartzName) const = 0;
    virtual bool isMotionEffect(const QString& quartzName) const = 0;
    virtual QString quartzPathByName(const QString& quartzName) const = 0;
    virtual bool isKenburns(const QString& quartzName) const = 0;
};

// The shared effect catalogue of the skin bundle; paths of title templates from the title
// catalogue.
class KDCatalogueEffectFacts final : public KDEffectFacts {
public:
    int64_t imageCountByName(const QString& quartzName) const override;
    bool isMotionEffect(const QString& quartzName) const override;
    QString quartzPathByName(const QString& quartzName) const override;
    bool isKenburns(const QString& quartzName) const override;
};
