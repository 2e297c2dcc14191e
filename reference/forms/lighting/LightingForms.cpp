#include "reference/forms/lighting/LightingForms.h"

#include "core/lib/Variable.h"
#include "reference/board/lighting/Lighting.h"

namespace foyer::reference {

using namespace tools;

LightingForms::LightingForms(bool scanned)
    : FormSet(LightingGuid, "Case Lighting", "The controller of the light strips.") {
  constexpr LightingSettings Defaults;
  const VarStore look = BufferStore("Look", LightingGuid, sizeof(LightingLook));
  const VarStore named = NameValueStore(LightingGuid);
  const VarStore standby = EfiStore("LightingStandby", LightingGuid, 1, PersistentBoot);
  const VarStore power = EfiStore("LightingPower", LightingGuid, sizeof(uint16_t), VolatileBoot);

  const Block form = Form(1, "Case Lighting");
  const Item effect = form.OneOf("Effect", FIELD_OF(look, LightingLook, Effect));
  effect.Id(LightingQuestion::Effect).Options({"Off", "Steady", "Pulse"}).Default(Defaults.Look.Effect).Interactive();

  const Block lit = form.SuppressIf(effect == LightingEffect::Off);
  const Item brightness = lit.Numeric("Brightness (%)", FIELD_OF(look, LightingLook, Brightness));
  brightness.Id(LightingQuestion::Brightness).Range(5, 100, 5).Default(Defaults.Look.Brightness).Interactive();
  const Block pulsing = lit.GrayOutIf(effect != LightingEffect::Pulse);
  pulsing.Numeric("Pulses per Minute", named.Named(Verbatim("Rate"), sizeof(Defaults.Rate)))
      .Range(5, 120)
      .Default(Defaults.Rate);
  lit.Checkbox("Lit in Standby", standby.At(0, 1)).Default(false);

  form.String("Profile Name", named.Named(Verbatim("Profile"), sizeof(Defaults.Profile)));
  form.Numeric("Power Draw (mW)", power.At(0, sizeof(uint16_t))).ReadOnly().RefreshOn(LightingGuid);
  form.Action("Scan for Strips").Id(LightingQuestion::Scan).Interactive();
  if (!scanned) return;
  form.Info("ARGB 1", "30 LED");
  form.Info("ARGB 2", "18 LED");
}

}  // namespace foyer::reference
