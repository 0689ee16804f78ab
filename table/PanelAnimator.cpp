#include "table/PanelAnimator.h"

#include "table/EffectRandom.h"
#include "ui/Node.h"
#include "ui/Tween.h"

namespace kerno {

void PanelAnimator::ShowPanel(Node* panel, bool show) {
    if (!panel) return;
    // What was running on the panel ends here: a hide must not close a panel shown again meanwhile.
    Tween::Cancel(panel);
    if (!show) {
        Tween::Fade(panel, 0, HideTime).SetOnComplete([p = panel->Ref()] {
            if (p) p->SetActive(false);
        });
        return;
    }
    panel->SetActive(true);
    panel->opacity = 0;
    panel->scale = {1, 1};
    Tween::Fade(panel, 1, ShowTime);
    if (EffectRandom::Range(0, 2) == 1) {
        Tween::Scale(panel, {0.95f, 0.95f}, ShowTime / 2)
            .SetEase(Ease::InOutQuad)
            .SetOnComplete([p = panel->Ref()] {
                if (p) Tween::Scale(p.get(), {1, 1}, ShowTime / 4).SetEase(Ease::OutBack);
            });
    }
}

} // namespace kerno
