/*
 * Turns a timeline action into its localised name, with an English fallback, and puts that name on
 * the undo manager's current step unless a step is being replayed.
 */
#include "TimelineActionNames.h"

#include <Localization.h>

QString timelineActionName(TimelineAction action)
{
    const auto text = [](const char* key, const char* fallback) {
        // The fallback serves only when the lookup gives an empty string; any other answer is
        // shown as it is.
        const QString localized = mv::localizedString(QLatin1String(key));
        return localized.isEmpty() ? QString::fromUtf8(fallback) : localized;
    };
    switch (action) {
    case TimelineAction::Delete:
        return text("Lan_Action_Delete", "Delete");
    case TimelineAction::Move:
        return text("Lan_Action_Move", "Move");
    case TimelineAction::Trim:
        return text("Lan_Action_Trim", "Trim");
    case TimelineAction::Duration:
        return text("Lan_Action_Duration", "Change Duration");
    case TimelineAction::Effect:
        return text("Lan_Action_Effect", "Apply Effect");
    case TimelineAction::AddMedia:
        return text("Lan_Action_AddMedia", "Add Media");
    case TimelineAction::AddSound:
        return text("Lan_Action_AddSound", "Add Sound");
    case TimelineAction::AddTitle:
        return text("Lan_Action_AddTitle", "Add Title");
    }
    // Reached only by a value outside the enumerators. A new action without a case of its own
    // would get an empty name here.
    return {};
}

void nameTimelineStep(mv::UndoManager& manager, TimelineAction action)
{
    if (!manager.isUndoing() && !manager.isRedoing())
        manager.setActionName(timelineActionName(action));
}
