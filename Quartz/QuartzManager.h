#pragma once
// The catalogue of effect compositions (transitions, themes, motions, Ken Burns, the movie
// composition) and of title templates, read from the skin bundle "com.skin". It answers paths,
// photo and text-line counts, title defaults, and random transitions and themes.

#include <ColorText.h>
#include <Composition.h>

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ResourceBundle;

class QuartzManager {
public:
    static constexpr int kEffectType = 2;
    static constexpr int kSubtitleType = 3;

    // ---- process-wide ----
    static void useVersion(int version);
    static int version();

    // The shared catalogues, made on first request (from any thread) and kept until releaseAll.
    static std::shared_ptr<QuartzManager> effectQuartzResourceManager();
    static std::shared_ptr<QuartzManager> subtitleQuartzResourceManager();
    // A first call makes the catalogue with `version`, which becomes the process-wide version;
    // later calls ignore it.
    static std::shared_ptr<QuartzManager> effectQuartzManager(int version);
    static std::shared_ptr<QuartzManager> subtitleQuartzManager(int version);
    static void releaseAll();

    static QString transitionTypeName();
    static QString styleTypeName();
    static QString motionTypeName();
    static QString otherTypeName();

    // Names with a fixed meaning.
    static QString kenburnsName() { return QStringLiteral("Ken Burns"); }
    static QString noneEffectName() { return QStringLiteral("None"); }
    static QString movieEffectName() { return QStringLiteral("Movie"); }
    static QString appearMotion() { return QStringLiteral("Appear2"); }

    // ---- one catalogue ----
    // Type 2 reads "EffectConfigure", type 3 "SubtitleConfigure"; another type is a programming
    // error. Without a skin bundle or its list the catalogue is empty.
    QuartzManager(int type, int version);
    explicit QuartzManager(int type);

    int quartzResourceType() const { return type_; }
    QStringList category() const { return categories_; }

    // The names of a category sorted without regard to case; nothing for an unknown category.
    std::optional<QStringList> quartzNamesByType(const QString& category) const;

    // Paths answer the empty text for a name that the catalogue does not list or that has no
    // such file.
    QString quartzPathByName(const QString& name) const;
    // The composition loaded when the catalogue was made; when that failed, the file is tried
    // again now (not kept). Nothing for a name the catalogue does not list with a file.
    std::shared_ptr<const mv::Composition> compositionByName(const QString& name) const;
    QString quartzThumbnailPathByName(const QString& name) const;
    QImage iconByType(const QString& name) const;
    QStringList previewImages() const;

    qint64 imageCountByName(const QString& name) const;
    qint64 textCountByName(const QString& name) const;
    bool isMotionEffect(const QString& name) const;
    bool allowMultipleSelected() const { return type_ == kSubtitleType; }

    std::optional<QString> titleDefaultFontNameByName(const QString& name) const;
    std::optional<mv::Rgba> titleDefaultFontColorByName(const QString& name) const;
    double titleDefaultFontSizeByName(const QString& name) const;
    double titleDefaultXPositionByName(const QString& name) const;
    double titleDefaultYPositionByName(const QString& name) const;

    // Random picks, one draw of the process-wide generator per choice. An empty category
    // answers the empty text.
    QString autoAddMotion() const;
    QString randomTransition() const;
    QString randomThemes() const;
    QString randomThemesAndTransition() const;

private:
    struct TitleDefaults {
        QString fontName;
        mv::Rgba fontColor;
        double fontSize = 0.0;
        double xPosition = 0.0;
        double yPosition = 0.0;
    };

    void load();
    bool lists(const QString& name) const;
    QStringList namesOf(const QString& category) const;

    int type_;
    std::shared_ptr<ResourceBundle> bundle_;
    QStringList categories_;
    QHash<QString, QStringList> typeDictionary_;
    QHash<QString, QString> quartzPaths_;
    QHash<QString, std::shared_ptr<const mv::Composition>> compositions_;
    QHash<QString, qint64> imageCounts_;
    QHash<QString, TitleDefaults> titleDefaults_;
};
