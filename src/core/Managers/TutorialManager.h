#pragma once
#include <string>

#include "core/Utilities/SingletonComponent.h"

namespace Vorlek::Managers {

/// Turns tutorial requests (bound to interface and animation events in content) into the
/// events "OnTutorialShow" and "OnTutorialHide" with the payload "id".
class TutorialManager : public Core::Utilities::SingletonComponent<TutorialManager> {
    RS_CLASS(TutorialManager, engine::Behaviour)
public:
    void ShowTutorial(const std::string& id);
    void HideTutorial(const std::string& id);
};

}  // namespace Vorlek::Managers
