/*
 * Describes two linked pages of questions about the light strips, together with the stores that
 * hold the answers. Effect steers the first page: brightness, pulse rate and standby disappear or
 * gray out with it. The second page keeps a step of its own and writes the matching percentage
 * into the Brightness field that the first page edits. The whole set is built in the constructor,
 * and TemperatureToken is what remains for changing a row's text afterwards.
 */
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

  // Whatever is added through this block disappears while Effect is Off. The pulse rate sits in a
  // second block inside it, so it is hidden at Off and grayed out at Steady.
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

  // The controller's sensor is read while the page shows, and the row follows the reading.
  const Text reading = Verbatim("24 °C");
  // The token must come from the same text that the row below shows; otherwise rewriting the
  // string would leave the row as it is.
  TemperatureToken = Token(reading);
  form.Info("Strip Temperature", reading).Refresh(1);
  form.SuppressIf(effect == PolledActionMark)
      .Action("Read Temperature")
      .Id(LightingQuestion::ReadTemperature)
      .Interactive()
      .Help("Reads the strips' temperature now. It is also read every few seconds while this page shows.");

  // Brightness in four steps: the page sets the brightness to the step that it shows, through its expression.
  form.Goto("Brightness Steps", 2);
  // Options count from 1 here because the expression multiplies the chosen value by 25: Dim gives
  // 25, Medium 2 * 25 = 50, Full 100. All four results are multiples of 5 within the Range of the
  // Brightness question.
  FormMap(2, "Brightness Steps")
      .OneOf("Step", FIELD_OF(look, LightingLook, Step))
      .Options({"Dim", "Medium", "Bright", "Full"}, 1)
      .Default(Defaults.Look.Step)
      .Write(Set(FIELD_OF(look, LightingLook, Brightness), Op(IfrOp::This) * 25))
      .Help("Sets the brightness to a quarter, a half, three quarters or all of its range.");

  form.Action("Apply and Go Back").Id(LightingQuestion::ApplyAndLeave).Interactive();
  form.Action("Undo and Go Back").Id(LightingQuestion::UndoAndLeave).Interactive();
  form.Action("Show on Its Own")
      .Id(LightingQuestion::ShowAlone)
      .Interactive()
      .Help("Shows this page through the form browser, as the controller's own tool does.");
  // The strip rows stay last, so that returning early drops nothing else from the page.
  if (!scanned) return;
  form.Info("ARGB 1", "30 LED");
  form.Info("ARGB 2", "18 LED");
}

}  // namespace foyer::reference
