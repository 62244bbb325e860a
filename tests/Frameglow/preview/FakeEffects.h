#pragma once
// A small effect catalogue: photo counts by name, "Ken Burns" the one motion, compositions in a
// folder the test chooses.

#include <KDEffectFacts.h>
#include <QDir>
#include <QHash>

class FakeEffects final : public KDEffectFacts {
public:
    explicit FakeEffects(QString folder = {})
        : folder_(std::move(folder))
    {
    }

    int64_t imageCountByName(const QString& name) const override
    {
        static const QHash<QString, int64_t> counts { { QStringLiteral("Ken Burns"), 1 }, { QStringLiteral("None"), 1 },
            { QStringLiteral("Movie"), 1 }, { QStringLiteral("Fade"), 2 }, { QStringLiteral("Theme3"), 3 } };
        return counts.value(name, 0);
    }
    bool isMotionEffect(const QString& name) const override { return name == QLatin1String("Ken Burns"); }
    QString quartzPathByName(const QString& name) const override
    {
        return folder_.isEmpty() ? QString() : QDir(folder_).filePath(name + QStringLiteral(".qtz"));
    }
    bool isKenburns(const QString& name) const override { return name == QLatin1String("Ken Burns"); }

private:
    QString folder_;
};
