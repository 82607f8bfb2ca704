/*
 * Turns compact text rows into a list of full parameter sets, once, on the first request. The list
 * opens with a plain INIT entry; then each table is walked in a fixed order, and each row starts
 * from a fresh copy of the defaults which its text then overwrites token by token. The finished
 * list sits in one function-local static that both public functions share: one hands out the list
 * itself, the other searches it by name and returns a copy of the values. Nothing here writes to
 * the list after it is built, so positions and values stay fixed for the life of the program.
 */
#include "params/FactoryPresets.h"

// The factory sounds. Each row names a preset and lists only what it changes from a fresh entry (the
// table defaults with LA VOZ off), as identifier=value; a choice is its index, a switch 0 or 1, and an
// LFO target may be given by its display name as @NAME. Edit the rows freely: the tests recount what the
// list changes as a whole.

namespace
{
// One line of a category table, kept as two pointers to string literals. The tables need no code
// to run at startup and their text lives as long as the program, so they can be read whenever the
// list is first built. The category isn't stored here: a row gets it from the table it stands in,
// through the list in build(). Moving a row to another table therefore changes its category and
// its position, but not its sound.
struct PresetRow
{
    // UTF-8 text, with accents in names such as "Serafín" or "Shōmyō", so it has to go through
    // fromUTF8 before it becomes a juce::String. It is also the key that factoryPresetValues()
    // searches by. Renaming a row makes a lookup by the old name come back empty, and giving two
    // rows the same name makes the later one unreachable by that lookup, whatever its category.
    const char* name;
    // Tokens divided by spaces. The compiler joins the quoted pieces of a row with nothing in
    // between, so each piece but the last must end with a space. Without it, "lowCut=90" followed
    // by "attack=4" would become the single token "lowCut=90attack=4": the identifier is still
    // lowCut, its number is read as 90 up to the first letter, and attack keeps its default with
    // no assertion to tell of it.
    const char* changes;
};

// ÁNGELES
const PresetRow angeles[] = {
    { "Lux Aeterna",
          "voices=8 spread=14 breath=0.4 motion=0.5 tint=1400 depth=0.15 light=10000 bloom=0.3 lowCut=90 "
          "attack=4 decay=6 sustain=0.9 release=8 drift=0.45 width=0.9 spaceSize=0.85 spaceDecay=12 "
          "spacePre=40 spaceMix=0.45 lfo1On=1 lfo1Rate=11 lfo1Depth=0.15" },
    { "Serafín",
          "form=0.29 voices=4 spread=3.3 breath=0.17 motion=0.7 tint=780 depth=0.36 light=6400 bloom=0.69 "
          "lowCut=75 attack=3.8 decay=3.6 sustain=0.56 release=7.6 drift=0.49 width=0.58 spaceSize=0.85 "
          "spaceDecay=9.9 spacePre=77 spaceMix=0.17" },
    { "Ala",
          "form=0.53 voices=4 spread=23 breath=0.5 motion=0.42 octave=1 tint=1900 depth=0.25 light=6600 "
          "bloom=0.51 attack=1.9 sustain=0.83 release=12 width=0.79 spaceType=4 spaceSize=0.83 "
          "spaceDecay=13 spacePre=49 spaceMix=0.51" },
    { "Engel",
          "form=0.52 voices=3 spread=17 breath=0.52 motion=0.71 depth=0.12 light=9600 bloom=0.53 "
          "attack=5.3 decay=2.7 sustain=0.71 release=6.4 drift=0.36 width=0.59 spaceType=4 spaceSize=0.93 "
          "spaceDecay=15 spacePre=110 spaceMix=0.34" },
    { "Ave",
          "form=0.68 voices=4 spread=18 breath=0.087 motion=0.4 tint=690 depth=0.37 light=6500 bloom=0.13 "
          "attack=2 sustain=0.81 release=10 drift=0.13 width=0.75 spaceType=0 spaceSize=0.71 spaceDecay=12 "
          "spacePre=100" },
    { "Himmelsk",
          "form=0.88 voices=3 spread=17 breath=0.52 motion=0.25 tint=420 depth=0.17 light=14000 "
          "bloom=0.43 attack=2.3 decay=2.5 sustain=0.89 release=7.1 drift=0.56 width=0.88 spaceType=4 "
          "spaceSize=0.9 spaceDecay=10 spacePre=31 spaceMix=0.23 zovLevel=0.43" },
    { "Kulning",
          "form=0.28 spread=24 breath=0.3 motion=0.15 tint=1400 depth=0.56 light=7100 bloom=0.55 lowCut=100 "
          "attack=5.4 release=9.5 drift=0.51 width=0.52 spaceType=4 spaceSize=0.88 spaceDecay=12 "
          "spaceMix=0.35" },
};

// VOCES
const PresetRow voces[] = {
    { "Monjes",
          "form=0.67 voices=6 spread=22 breath=0.2 motion=0.64 octave=-1 tint=1100 depth=0.27 light=2700 "
          "bloom=0.58 attack=0.82 decay=7.6 sustain=0.94 release=11 width=0.84 spaceType=4 spaceSize=0.85 "
          "spaceDecay=12 spacePre=0.59 spaceMix=0.3 output=-2" },
    { "Profundo",
          "form=0.54 voices=3 breath=0.18 motion=0.66 tint=510 light=3400 bloom=0.69 attack=1.1 decay=2.2 "
          "sustain=0.92 release=12 width=0.65 spaceType=2 spaceSize=0.54 spaceDecay=8 spacePre=47 "
          "spaceMix=0.21" },
    { "Vespro",
          "form=0.56 voices=6 spread=8.9 breath=0.19 motion=0.53 tint=980 depth=0.1 light=5400 bloom=0.47 "
          "attack=1.7 decay=2.1 release=7 drift=0.65 width=0.4 spaceType=3 spaceSize=0.87 spaceDecay=15 "
          "spacePre=38 spaceMix=0.58" },
    { "Susurro",
          "form=0.15 spread=5.6 breath=0.37 motion=0.5 octave=-1 tint=800 depth=0.12 light=4800 "
          "bloom=0.47 lowCut=240 attack=2.9 decay=5.5 sustain=0.79 release=9.3 drift=0.47 width=0.47 "
          "spaceType=0 spaceSize=0.79 spaceDecay=11 spaceMix=0.21 output=-4" },
    { "Bocca Chiusa",
          "form=0.52 voices=8 spread=20 motion=0.8 octave=-1 tint=420 light=6000 bloom=0.38 attack=3.3 "
          "decay=1.6 sustain=0.75 release=5.6 drift=0.59 width=0.8 spaceType=3 spaceSize=0.9 "
          "spaceDecay=14 spacePre=28 spaceMix=0.39" },
    { "Madrigal",
          "form=0.13 voices=4 spread=23 motion=0.54 tint=420 light=5300 bloom=0.27 lowCut=190 attack=1.7 "
          "decay=3.9 sustain=0.67 release=2.2 drift=0.48 width=0.58 spaceType=0 spaceSize=0.84 "
          "spaceDecay=14 spacePre=66 spaceMix=0.51 output=-2.5" },
    { "Letanía",
          "form=0.46 voices=3 spread=14 breath=0.6 motion=0.12 octave=-1 tint=450 depth=0.05 light=3200 "
          "bloom=0.62 attack=0.96 decay=6 sustain=0.65 release=11 width=0.82 spaceType=0 spaceSize=0.61 "
          "spaceDecay=8.2 spacePre=39 spaceMix=0.37" },
};

// IGLESIAS
const PresetRow iglesias[] = {
    { "Stavkirke",
          "model=1 form=0.12 voices=4 spread=15 breath=0.076 motion=0.17 octave=-1 tint=880 light=8400 "
          "bloom=0.43 attack=0.77 decay=7.3 sustain=0.73 release=6.1 width=0.79 spaceType=2 spaceSize=0.89 "
          "spaceDecay=10 spacePre=74" },
    { "Taxco",
          "model=1 form=0.51 voices=3 spread=11 breath=0.12 motion=0.41 octave=-1 tint=1700 depth=0.49 "
          "light=2700 bloom=0.41 lowCut=200 attack=0.67 sustain=0.83 release=7.2 spaceType=0 "
          "spaceSize=0.95 spaceDecay=20 spacePre=72 spaceMix=0.58 output=9.5" },
    { "Puebla",
          "model=1 form=0.17 voices=3 spread=16 breath=0.45 motion=0.16 tint=1800 light=9700 bloom=0.5 "
          "lowCut=160 attack=0.45 decay=5.3 sustain=1 release=3.3 drift=0.59 width=0.43 spaceType=2 "
          "spaceSize=0.92 spaceDecay=12 spacePre=4 spaceMix=0.57 zovLevel=1" },
    { "Bordón",
          "model=1 form=0.71 voices=2 spread=8.7 motion=0.29 tint=1800 light=7000 bloom=0.42 attack=1.3 "
          "decay=1.7 sustain=0.9 release=11 drift=0.58 width=0.85 spaceType=0 spaceSize=0.95 spaceDecay=18 "
          "spacePre=71 spaceMix=0.34 output=-1.5" },
    { "Sacristía",
          "model=1 form=0.59 voices=2 spread=3.2 breath=0.35 motion=0.41 tint=1400 depth=0.19 light=5600 "
          "bloom=0.67 lowCut=150 attack=0.44 decay=5.8 release=7.4 width=0.69 spaceType=0 spaceSize=0.71 "
          "spaceDecay=15 spacePre=47 spaceMix=0.36" },
    { "Nave",
          "model=3 form=0.78 spread=21 breath=0.23 motion=0.76 tint=2100 light=10000 bloom=0.51 "
          "lowCut=220 attack=1.4 decay=2.1 sustain=0.9 release=8.2 drift=0.28 width=0.91 spaceType=2 "
          "spaceSize=0.9 spaceDecay=14 spacePre=27 spaceMix=0.15" },
    { "Kantor",
          "model=1 form=0.31 voices=6 spread=11 breath=0.22 motion=0.46 depth=0.5 light=3300 bloom=0.2 "
          "attack=0.72 decay=8.8 sustain=0.6 release=8.6 drift=0.15 width=0.83 spaceType=2 spaceSize=0.92 "
          "spaceDecay=19 spacePre=81 spaceMix=0.48 lfo1On=1 lfo1Wave=0 lfo1Target=11 lfo1Depth=0.5 lfo2On=1 "
          "lfo2Wave=6 lfo2Rate=11 lfo2Target=0" },
    { "Cripta",
          "model=1 form=0.1 voices=3 spread=21 breath=0.27 motion=0.16 tint=1400 light=7400 bloom=0.54 "
          "attack=0.085 decay=3.9 sustain=0.71 release=3.5 drift=0.15 width=0.67 spaceSize=0.8 "
          "spaceDecay=20 spacePre=52 spaceMix=0.41" },
};

// CIELO
const PresetRow cielo[] = {
    { "Tintinnabuli",
          "model=4 voices=7 spread=11 breath=0.12 motion=0.29 octave=1 tint=2300 depth=0.15 light=14000 "
          "bloom=0.3 attack=2.3 decay=3.8 sustain=0.64 release=3.1 drift=0.55 width=0.55 spaceSize=0.42 "
          "spaceDecay=15 spacePre=68 spaceMix=0.53" },
    { "Hielo Fino",
          "form=0.85 voices=4 spread=9.9 motion=0.44 octave=1 tint=2000 depth=0.061 light=12000 "
          "bloom=0.16 attack=1.8 decay=3.3 sustain=0.55 release=11 width=0.84 spaceType=2 spaceSize=0.43 "
          "spaceDecay=12 spacePre=9 spaceMix=0.41" },
    { "Polarnatt",
          "model=2 form=0.19 voices=2 spread=4.7 breath=0.53 motion=0.33 octave=1 tint=2000 depth=0.53 "
          "light=13000 bloom=0.34 attack=1.4 decay=1.8 sustain=0.53 release=6.3 drift=0.46 width=0.89 "
          "spaceType=0 spaceSize=0.67 spaceDecay=8.2 spacePre=66 spaceMix=0.24" },
    { "Perla",
          "form=0.89 voices=3 spread=23 breath=0.061 motion=0.79 octave=2 depth=0.25 light=10000 "
          "bloom=0.58 attack=2.4 decay=5.2 sustain=0.78 release=8.8 drift=0.42 width=0.95 spaceSize=0.71 "
          "spaceDecay=8.1 spacePre=100 spaceMix=0.23 output=8.5" },
    { "Velo",
          "model=2 form=0.29 voices=6 spread=5.7 breath=0.13 motion=0.11 octave=1 tint=2600 depth=0.096 "
          "light=15000 bloom=0.59 lowCut=83 attack=2.7 decay=5.5 sustain=0.63 release=9.8 width=0.41 "
          "spaceSize=0.58 spaceDecay=11 spacePre=120 spaceMix=0.43" },
    { "Senoidal",
          "model=2 form=0.21 voices=7 spread=12 breath=0.23 octave=1 tint=2400 depth=0.093 light=14000 "
          "bloom=0.49 attack=0.96 decay=5.7 sustain=0.42 release=6.1 drift=0.53 width=0.86 spaceSize=0.79 "
          "spaceDecay=8.5 spacePre=21 spaceMix=0.55" },
    { "Escarcha",
          "model=4 form=0.68 voices=6 spread=16 breath=0.068 motion=0.39 octave=1 tint=2200 depth=0.35 "
          "light=15000 bloom=0.45 lowCut=150 attack=2.5 release=2.7 drift=0.29 width=0.69 spaceType=4 "
          "spaceSize=0.47 spaceDecay=4.9 spacePre=100 spaceMix=0.42" },
    { "Lumen",
          "model=4 form=0.17 voices=6 spread=14 breath=0.15 motion=0.79 octave=1 tint=3100 depth=0.16 "
          "light=9000 bloom=0.59 attack=0.46 sustain=0.32 release=5.9 drift=0.39 width=0.44 spaceType=2 "
          "spaceSize=0.66 spacePre=110 spaceMix=0.6" },
    { "Empíreo",
          "model=4 form=0.89 voices=7 spread=8 breath=0.26 motion=0.69 octave=1 tint=2500 light=17000 "
          "bloom=0.67 attack=0.42 decay=4.6 release=3.2 drift=0.36 spaceType=4 spaceDecay=2.5" },
    { "Pluma",
          "model=2 form=0.18 spread=5 motion=0.46 tint=2000 depth=0.25 light=11000 bloom=0.18 attack=2.4 "
          "sustain=0.49 release=10 drift=0.25 width=0.56 spaceType=0 spaceSize=0.56 spaceDecay=15 "
          "spacePre=20 spaceMix=0.31 lfo1On=1 lfo1Depth=0.4" },
};

// NOCHE
const PresetRow noche[] = {
    { "Abisal",
          "model=3 form=0.21 voices=7 spread=8 breath=0.54 motion=0.21 octave=-2 tint=420 depth=0.5 "
          "light=2400 bloom=0.32 attack=3 decay=3.8 sustain=0.89 release=12 drift=0.33 width=0.52 "
          "spaceType=3 spaceSize=0.56 spaceDecay=18 spacePre=62 output=9" },
    { "Monolito",
          "model=4 form=0.43 voices=7 spread=21 breath=0.19 motion=0.72 octave=-1 tint=540 depth=0.35 "
          "light=960 bloom=0.41 attack=7.5 decay=5.5 release=19 width=0.49 spaceType=2 spaceSize=0.94 "
          "spaceDecay=21 spacePre=110 spaceMix=0.28" },
    { "Polvo",
          "model=4 form=0.74 voices=2 spread=20 breath=0.51 motion=0.61 octave=-2 tint=600 depth=0.52 "
          "light=1300 bloom=0.45 attack=3.2 decay=5.6 sustain=0.74 release=18 drift=0.62 width=0.5 "
          "spaceType=1 spaceSize=0.84 spaceDecay=11 spacePre=49 spaceMix=0.44 lfo1On=1 lfo1Wave=1 "
          "lfo1Rate=9 lfo1Target=9 lfo1Depth=0.1" },
    { "Hormigón",
          "model=4 form=0.16 spread=10 breath=0.44 motion=0.38 octave=-2 tint=310 light=2600 bloom=0.29 "
          "attack=2.3 sustain=0.76 release=19 drift=0.42 width=0.59 spaceType=0 spaceSize=0.55 "
          "spaceDecay=22 spacePre=42" },
    { "Benthos",
          "model=4 voices=3 spread=21 breath=0.26 motion=0.59 octave=-1 tint=480 depth=0.54 light=2600 "
          "bloom=0.2 attack=6.1 sustain=0.97 release=12 drift=0.22 spaceType=2 spaceSize=0.82 spacePre=55 "
          "spaceMix=0.43 lfo1On=1 lfo1Rate=8 lfo1Target=9 lfo1Depth=0.25" },
    { "Vigilia",
          "model=1 form=0.14 voices=2 spread=11 breath=0.46 motion=0.79 octave=-2 light=2200 bloom=0.45 "
          "lowCut=69 attack=8.4 decay=8.4 sustain=0.78 release=18 drift=0.24 width=0.88 spaceType=3 "
          "spaceSize=0.87 spaceDecay=21 spacePre=31 spaceMix=0.24 output=5.5" },
};

// TU VOZ
const PresetRow tuVoz[] = {
    { "Estirar",
          "zovOn=0 form=0.41 voices=7 spread=15 breath=0.3 motion=0.51 vozOn=1 start=0.75 scan=0.71 "
          "grain=51 density=0.53 light=9400 bloom=0.45 lowCut=55 attack=5.5 decay=3.3 sustain=0.96 "
          "release=7.5 width=0.92 spaceType=2 spaceSize=0.68 spaceDecay=13 spacePre=62" },
    { "Congelar",
          "zovOn=0 vozOn=1 vozMode=2 start=0.3 length=0.5 scan=0 grain=300 smear=0.15 density=0.8 depth=0.1 "
          "light=8000 bloom=0.2 attack=2 sustain=0.9 release=6 drift=0.2 width=0.9 spaceSize=0.85 "
          "spaceDecay=14 spacePre=40 spaceMix=0.5 lfo1On=1 lfo1Rate=11 lfo1Target=4 lfo1Depth=0.08" },
    { "Deshacer",
          "zovOn=0 model=1 form=0.88 voices=3 spread=16 breath=0.36 motion=0.32 vozOn=1 vozMode=3 "
          "start=0.042 length=0.62 scan=0.25 grain=530 smear=0.18 xfade=0.087 light=12000 bloom=0.16 "
          "attack=3.7 decay=1.7 sustain=0.61 release=7.9 drift=0.16 width=0.77 spaceType=4 spaceSize=0.55 "
          "spaceDecay=6.3 spacePre=25 spaceMix=0.15" },
    { "Bucle",
          "zovOn=0 voices=6 spread=17 breath=0.23 motion=0.19 vozOn=1 vozMode=0 length=0.49 scan=0.94 "
          "smear=0.058 density=0.7 tint=620 light=5900 bloom=0.58 attack=3.3 sustain=0.61 release=5.4 "
          "drift=0.39 width=0.96 spaceSize=0.9 spaceDecay=2.6 spacePre=29 spaceMix=0.27" },
    { "Coro Propio",
          "zovOn=0 form=0.46 voices=2 spread=5.2 breath=0.54 motion=0.68 vozOn=1 start=0.75 length=0.75 "
          "scan=0.57 grain=170 smear=0.084 density=0.78 xfade=0.2 light=3700 bloom=0.66 lowCut=230 "
          "attack=3.1 decay=4.9 sustain=0.54 release=6.5 drift=0.49 width=0.8 spaceType=2 spaceSize=0.97 "
          "spaceDecay=15 spaceMix=0.45" },
    { "Iglesia Propia",
          "zovOn=0 form=0.82 voices=2 breath=0.12 motion=0.32 vozOn=1 vozMode=0 start=0.32 grain=480 "
          "smear=0.55 density=0.068 xfade=0.045 light=13000 bloom=0.65 attack=3.5 decay=9.8 sustain=0.6 "
          "release=4 drift=0.67 width=0.72 spaceType=4 spaceSize=0.45 spaceDecay=11 spacePre=28" },
    { "Relicario",
          "zovOn=0 model=4 spread=17 breath=0.41 motion=0.23 vozOn=1 vozMode=2 start=0.97 length=0.68 "
          "density=0.67 xfade=0.035 light=8200 bloom=0.17 attack=0.59 decay=5.6 sustain=0.76 release=7.2 "
          "drift=0.47 width=0.52 spaceType=4 spaceSize=0.94 spaceDecay=13 spacePre=40 lfo1On=1 lfo1Rate=9 "
          "lfo1Depth=0.25" },
    { "Ceniza",
          "zovOn=0 model=1 spread=16 motion=0.75 vozOn=1 vozMode=3 start=0.42 scan=0.45 grain=560 "
          "smear=0.93 density=0.052 xfade=0.48 tint=1600 light=7500 bloom=0.38 lowCut=160 attack=4 decay=1 "
          "release=2.1 drift=0.57 width=0.74 spaceType=1 spaceSize=0.78 spaceDecay=8.7 spacePre=92 "
          "spaceMix=0.23" },
    { "Con Coro",
          "form=0.21 breath=0.44 motion=0.23 vozOn=1 start=0.53 length=0.49 grain=570 smear=0.41 xfade=0.11 "
          "tint=2000 light=11000 bloom=0.16 lowCut=69 attack=3.3 decay=7 sustain=0.63 release=6.9 "
          "drift=0.26 width=0.93 spaceType=0 spaceSize=0.85 spaceDecay=12" },
};

// FIRMAS
const PresetRow firmas[] = {
    { "Ahogada",
          "model=2 form=0.15 voices=3 spread=16 breath=0.4 motion=0.72 octave=-1 tint=1700 depth=0.5 "
          "light=12000 bloom=0.39 lowCut=170 attack=2.3 decay=8.7 sustain=0.84 release=2.1 drift=0.4 "
          "width=0.85 spaceType=4 spaceSize=0.66 spaceDecay=9.1 spaceMix=0.3 zovLevel=1 eolicaOn=1 "
          "eolicaRing=2.8 eolicaBright=0.14 eolicaMix=0.28 output=1.5" },
    { "Lluvia Neón",
          "model=3 form=0.11 voices=3 spread=9.7 breath=0.58 motion=0.77 octave=2 tint=1700 light=5700 "
          "bloom=0.49 lowCut=35 attack=2.2 sustain=0.6 release=3 drift=0.26 width=0.55 spaceSize=0.54 "
          "spaceDecay=6.3 spacePre=76 spaceMix=0.17 peregrinoOn=1 peregrinoTime=7 peregrinoFeedback=0.22 "
          "peregrinoWalk=0.43 peregrinoMix=0.32 veladoraOn=1 veladoraFlame=0.57 veladoraGlow=0.43" },
    { "Terminal",
          "model=2 form=0.47 voices=3 spread=8.4 breath=0.37 motion=0.44 tint=2000 depth=0.32 light=9800 "
          "bloom=0.38 attack=5.5 sustain=0.54 release=9.4 width=0.87 spaceType=4 spaceSize=0.46 "
          "spaceDecay=4.2 spacePre=41 zovLevel=1 cortejoOn=1 cortejoDepth=0.77 cortejoRate=0.66 "
          "cortejoMix=0.43 mantoOn=1 mantoBlur=2.3 mantoMix=0.6 output=3.5" },
    { "Mantra",
          "model=3 form=0.66 voices=4 spread=9.8 breath=0.59 motion=0.75 octave=2 tint=1500 depth=0.14 "
          "light=5700 bloom=0.34 attack=5.7 decay=9.3 sustain=0.64 release=8.4 drift=0.41 width=0.94 "
          "spaceType=2 spaceSize=0.62 spaceDecay=3.6 spacePre=95 spaceMix=0.45 peregrinoOn=1 "
          "peregrinoFeedback=0.76 peregrinoWalk=0.41 peregrinoMix=0.35" },
    { "Cinta",
          "form=0.3 voices=7 spread=11 motion=0.47 tint=2200 depth=0.17 light=11000 bloom=0.61 "
          "attack=0.54 decay=6.6 sustain=1 release=8.2 drift=0.61 width=0.41 spaceType=4 spaceSize=0.94 "
          "spaceDecay=14 spacePre=44 spaceMix=0.2 ascensionOn=1 ascensionRise=-0.02 ascensionHeight=0.42 "
          "ascensionMix=0.19 respiroOn=1 respiroPace=0.51 respiroDepth=0.69 respiroOpen=0.56" },
    { "Espejo",
          "form=0.91 voices=3 breath=0.54 motion=0.41 octave=1 tint=1500 depth=0.24 light=9700 bloom=0.4 "
          "attack=1.2 decay=6.2 sustain=0.54 release=11 drift=0.44 width=0.61 spaceType=0 spaceSize=0.51 "
          "spaceDecay=7.5 spaceMix=0.39 ascensionOn=1 ascensionHeight=0.42 ascensionMix=0.18 veladoraOn=1 "
          "veladoraFlame=0.83" },
    { "Lento Infinito",
          "model=1 form=0.12 voices=2 spread=6.5 breath=0.2 motion=0.24 tint=990 depth=0.29 light=6100 "
          "bloom=0.32 lowCut=210 attack=1.7 decay=8.7 sustain=0.76 release=8.6 drift=0.11 spaceType=1 "
          "spaceSize=0.54 spaceDecay=11 spacePre=79 spaceMix=0.17 zovLevel=0.27 ascensionOn=1 "
          "campanarioOn=1 campanarioBronze=0.73 campanarioMix=0.36" },
    { "Arco",
          "model=3 form=0.27 voices=4 spread=6.2 breath=0.31 motion=0.16 octave=-1 tint=1600 light=11000 "
          "bloom=0.58 lowCut=81 attack=4.3 sustain=0.84 release=8.8 drift=0.16 width=0.78 spaceType=2 "
          "spaceSize=0.81 spaceDecay=7.8 spacePre=7.7 spaceMix=0.36 zovLevel=1 cortejoOn=1 "
          "cortejoDepth=0.55 cortejoRate=0.73 cortejoMix=0.24 veladoraOn=1 veladoraFlame=0.19 "
          "veladoraDraft=0.64 veladoraGlow=0.6 output=2" },
    { "Fiordo",
          "model=3 form=0.43 voices=6 spread=17 breath=0.21 octave=-2 tint=2500 light=13000 bloom=0.33 "
          "lowCut=230 attack=3.3 decay=9.4 sustain=0.63 release=5.2 drift=0.15 spaceType=4 spaceSize=0.86 "
          "spaceDecay=8.6 spacePre=44 spaceMix=0.16 output=10 mantoOn=1 mantoMix=0.39" },
    { "Fragmento",
          "form=0.56 voices=6 spread=5.9 breath=0.46 motion=0.56 tint=1400 light=8700 bloom=0.48 attack=3 "
          "decay=5.9 release=8.3 drift=0.25 width=0.77 spaceSize=0.8 spaceDecay=9.8 spacePre=86 "
          "spaceMix=0.33 campanarioOn=1 campanarioToll=11 campanarioBronze=0.54 campanarioMix=0.41" },
    { "Pulso Blanco",
          "model=2 form=0.33 voices=7 spread=5.6 breath=0.53 motion=0.67 octave=-2 tint=2400 depth=0.28 "
          "light=8000 bloom=0.39 lowCut=84 attack=3.4 decay=6.6 sustain=0.84 release=4.7 drift=0.19 "
          "width=0.76 spaceOn=0 spaceType=2 spaceSize=0.82 spaceDecay=11 spacePre=46 spaceMix=0.32 "
          "peregrinoOn=1 peregrinoWalk=0.56 output=2.5" },
    { "Atmósfera",
          "model=3 form=0.36 voices=6 spread=13 breath=0.51 motion=0.47 tint=750 depth=0.5 light=12000 "
          "bloom=0.29 attack=3.9 decay=7.6 sustain=0.98 release=9.9 drift=0.54 width=0.72 spaceType=4 "
          "spaceSize=0.45 spaceDecay=11 spacePre=71 spaceMix=0.52 cortejoOn=1 cortejoDepth=0.77 "
          "veladoraOn=1 veladoraFlame=0.15 veladoraDraft=0.32 veladoraGlow=0.59" },
    { "Infancia",
          "model=3 form=0.27 voices=8 breath=0.33 motion=0.63 tint=860 depth=0.48 light=10000 bloom=0.45 "
          "attack=1.5 sustain=0.69 release=3.3 drift=0.31 width=0.75 spaceSize=0.71 spaceDecay=6.5 "
          "spacePre=34 spaceMix=0.56 output=8 ascensionOn=1 ascensionRise=-0.44 ascensionHeight=0.5 "
          "susurroOn=1 susurroTurn=0.37 susurroMix=0.16 veladoraOn=1 veladoraFlame=0.54 "
          "veladoraDraft=0.51 veladoraGlow=0.57" },
    { "Escalera Blanca",
          "model=2 form=0.13 voices=3 spread=18 breath=0.31 tint=1000 depth=0.33 light=4500 bloom=0.21 "
          "attack=4.7 decay=1.2 sustain=0.6 release=3 drift=0.16 width=0.8 spaceType=3 spaceSize=0.86 "
          "spaceDecay=12 spacePre=92 spaceMix=0.5 susurroOn=1 susurroDome=0.84 susurroTurn=-0.04 "
          "campanarioOn=1 campanarioToll=5.8 campanarioBronze=0.27 campanarioMix=0.41" },
    { "Nevada",
          "model=4 form=1 voices=1 spread=0 breath=0 motion=0.4 octave=2 tint=3500 depth=0.2 light=16000 "
          "bloom=0 lowCut=400 attack=0.005 decay=1.8 sustain=0.25 release=4 width=1 spaceSize=0.85 "
          "spaceDecay=15 spacePre=40 spaceMix=0.45 zovLevel=0.9 output=8 ascensionOn=1 ascensionRise=-0.5 "
          "ascensionHeight=1 ascensionMix=0.6 peregrinoOn=1 peregrinoTime=4 peregrinoFeedback=0.45 "
          "peregrinoWalk=0.8 peregrinoMix=0.35" },
    { "Torre del Viento",
          "model=2 form=0.86 spread=5.7 breath=0.45 motion=0.61 octave=-1 tint=1800 depth=0.088 "
          "light=6800 bloom=0.67 attack=3.2 sustain=0.61 release=3.3 drift=0.68 spaceType=3 "
          "spaceSize=0.92 spaceDecay=6.8 spacePre=49 lfo1On=1 lfo1Wave=1 lfo1Rate=8 lfo1Depth=0.4" },
    { "Camino",
          "model=4 form=0.45 voices=8 spread=25 motion=0.22 octave=1 tint=840 depth=0.34 light=9800 "
          "bloom=0.64 attack=0.69 decay=1.5 sustain=0.51 release=6.3 width=0.78 spaceType=4 spaceSize=0.79 "
          "spaceDecay=16 spacePre=20 spaceMix=0.24 peregrinoOn=1 peregrinoTime=0 peregrinoFeedback=0.36 "
          "campanarioOn=1 campanarioToll=7.5 campanarioMix=0.17" },
    { "Cuaresma",
          "model=4 form=0.77 voices=4 spread=23 breath=0.47 motion=0.51 tint=1700 light=3600 bloom=0.38 "
          "lowCut=240 attack=5.8 decay=2.9 sustain=0.73 release=5.3 drift=0.5 width=0.49 spaceType=3 "
          "spaceSize=0.71 spaceDecay=13 spacePre=11 spaceMix=0.35 cortejoOn=1 cortejoDepth=0.36 "
          "cortejoMix=0.37" },
};

// CINE
const PresetRow cine[] = {
    { "Portal Lejano",
          "model=4 form=0.86 voices=2 spread=11 breath=0.22 motion=0.64 tint=840 depth=0.45 light=3400 "
          "bloom=0.3 attack=1.4 decay=7 sustain=0.58 release=7.3 width=0.43 spaceType=2 spaceSize=0.42 "
          "spaceDecay=4.5 spacePre=47 eolicaOn=1 eolicaBright=0.24 susurroOn=1 susurroDome=0.66 "
          "susurroTurn=-0.39 veladoraOn=1 veladoraFlame=0.7 veladoraGlow=0.17" },
    { "Luna Fría",
          "form=0.071 voices=2 spread=9.6 breath=0.23 motion=0.25 tint=2300 depth=0.098 light=10000 "
          "bloom=0.12 attack=4.5 sustain=0.69 release=3.9 drift=0.46 width=0.73 spaceType=4 "
          "spaceSize=0.86 spaceDecay=11 spacePre=65 spaceMix=0.28 zovLevel=0.29 susurroOn=1 "
          "susurroDome=0.59 susurroTurn=0.071 susurroMix=0.57 campanarioOn=1 campanarioToll=3.8 "
          "campanarioBronze=0.3 campanarioMix=0.28 veladoraOn=1 veladoraFlame=0.67 veladoraDraft=0.32 "
          "veladoraGlow=0.44" },
    { "La Zona",
          "model=1 form=0.52 voices=8 spread=23 breath=0.24 motion=0.72 tint=1700 light=5700 bloom=0.55 "
          "attack=1.9 decay=8.6 sustain=0.92 release=10 width=0.48 spaceType=3 spaceSize=0.52 spaceDecay=5 "
          "spacePre=40 spaceMix=0.38 respiroOn=1 respiroPace=0.71 respiroDepth=0.35 respiroOpen=0.78" },
    { "Overlook",
          "form=0.072 voices=2 spread=6.5 breath=0.15 motion=0.28 octave=-1 tint=1600 depth=0.085 "
          "light=12000 bloom=0.57 lowCut=250 attack=3.6 decay=5.8 sustain=0.76 release=7.9 drift=0.49 "
          "width=0.69 spaceSize=0.73 spaceDecay=12 spacePre=28 spaceMix=0.23 mantoOn=1 mantoBlur=0.86 "
          "mantoShimmer=0.18 mantoMix=0.49 veladoraOn=1 veladoraDraft=0.4 veladoraGlow=0.14" },
    { "Heptápodo",
          "model=1 form=0.082 voices=3 breath=0.24 motion=0.13 depth=0.47 light=8700 bloom=0.14 "
          "lowCut=240 attack=1.9 decay=2.5 sustain=0.86 release=11 width=0.55 spaceType=1 spaceSize=0.53 "
          "spaceDecay=9.4 spacePre=18 spaceMix=0.5 output=10 lfo1On=1 lfo1Wave=0 lfo1Rate=7 lfo1Target=3 "
          "lfo1Depth=0.25 cortejoOn=1 cortejoDepth=0.6 cortejoRate=0.44 cortejoMix=0.64 mantoOn=1 "
          "mantoBlur=5.1 mantoShimmer=0.17 mantoMix=0.43 susurroOn=1 susurroDome=0.74 susurroTurn=0.13 "
          "susurroMix=0.53" },
    { "Endurance",
          "form=0.11 voices=3 spread=23 breath=0.47 motion=0.46 tint=1700 depth=0.42 light=9800 bloom=0.3 "
          "attack=3.4 decay=5.1 sustain=0.89 release=5 drift=0.31 width=0.54 spaceSize=0.55 spaceDecay=13 "
          "spaceMix=0.17 zovLevel=0.27 eolicaOn=1 eolicaRing=4.1 eolicaBright=0.42 eolicaMix=0.59 "
          "bocaOn=1 bocaVowel=0.1 bocaMove=0.36 bocaMix=0.72" },
    { "Río Abajo",
          "form=0.82 spread=15 breath=0.27 motion=0.14 octave=-2 tint=1000 light=8900 bloom=0.27 "
          "attack=5.3 decay=5 sustain=0.73 release=8.4 width=0.55 spaceType=3 spaceSize=0.83 "
          "spaceDecay=13 spacePre=91 spaceMix=0.22 zovLevel=0.35 mantoOn=1 mantoShimmer=0.61 "
          "mantoMix=0.46" },
    { "Carretera Oscura",
          "model=3 form=0.58 voices=8 spread=17 breath=0.31 motion=0.29 octave=1 tint=2100 depth=0.27 "
          "light=7600 bloom=0.44 lowCut=150 attack=0.31 decay=5 sustain=0.94 release=11 drift=0.49 "
          "width=0.74 spaceType=3 spaceSize=0.42 spaceDecay=8.8 spacePre=79 spaceMix=0.57 zovLevel=1 "
          "peregrinoOn=1 peregrinoWalk=0.36 bocaOn=1 bocaMove=0.51 bocaMix=0.59" },
    { "Runas",
          "model=3 form=0.12 spread=24 breath=0.45 motion=0.19 octave=1 tint=1100 light=4800 bloom=0.49 "
          "lowCut=180 attack=2.8 decay=3.4 release=11 drift=0.41 spaceType=0 spaceSize=0.72 spaceDecay=8.5 "
          "spacePre=49" },
    { "Niebla",
          "model=4 form=0.93 voices=8 spread=6.3 breath=0.11 motion=0.43 tint=2000 depth=0.38 light=7500 "
          "bloom=0.43 lowCut=99 attack=4 sustain=0.61 release=3.1 drift=0.48 width=0.58 spaceType=0 "
          "spaceSize=0.57 spaceDecay=3.1 spacePre=37 spaceMix=0.47 lfo1On=1 lfo1Wave=0 lfo1Rate=7 "
          "lfo1Target=13 lfo1Depth=0.15 respiroOn=1 respiroPace=0.39 respiroDepth=0.78" },
    { "Varillas de Vidrio",
          "model=1 form=0.73 voices=7 breath=0.43 motion=0.53 octave=-1 tint=910 depth=0.58 light=4300 "
          "bloom=0.38 attack=5.5 decay=3.5 release=9.6 width=0.75 spaceSize=0.58 spaceDecay=7.2 spacePre=85 "
          "spaceMix=0.2 mantoBlur=4.8 mantoShimmer=0.73 mantoMix=0.65 bocaOn=1 bocaVowel=0.15 bocaMix=0.82" },
    { "Renacido",
          "form=0.73 voices=3 spread=15 breath=0.2 motion=0.69 octave=1 depth=0.55 light=2900 bloom=0.44 "
          "attack=4.3 decay=9.6 sustain=0.67 release=9.4 width=0.55 spaceType=3 spaceSize=0.88 "
          "spaceDecay=10 spacePre=100 spaceMix=0.38 cortejoOn=1 cortejoDepth=0.25 cortejoMix=0.41 mantoOn=1 "
          "mantoBlur=2.7 mantoShimmer=0.54" },
    { "Arena Alta",
          "form=0.41 voices=7 motion=0.37 tint=2400 depth=0.57 light=3300 bloom=0.11 attack=4.2 decay=8.5 "
          "sustain=0.94 release=6 drift=0.66 width=0.58 spaceType=1 spaceSize=0.68 spaceDecay=11 "
          "spacePre=2.3 peregrinoOn=1 peregrinoTime=0 peregrinoFeedback=0.68 peregrinoWalk=0.4 mantoOn=1 "
          "mantoBlur=4.2" },
};

// ETÉREO
const PresetRow etereo[] = {
    { "Agua Dormida",
          "form=0.4 voices=7 spread=7.9 breath=0.068 motion=0.16 tint=1100 depth=0.43 light=11000 "
          "bloom=0.49 attack=5.3 decay=5.1 sustain=0.72 release=7.1 drift=0.38 width=0.87 spaceType=0 "
          "spaceSize=0.76 spaceDecay=11 spacePre=84 spaceMix=0.29 cortejoOn=1 cortejoDepth=0.35 "
          "cortejoRate=0.13 cortejoMix=0.38" },
    { "Rocío",
          "form=0.38 voices=6 spread=9.7 breath=0.35 motion=0.6 tint=1400 depth=0.1 light=13000 bloom=0.7 "
          "attack=6 decay=6.5 sustain=0.82 release=6.8 drift=0.29 width=0.91 spaceType=4 spaceSize=0.77 "
          "spaceDecay=15 spacePre=23 peregrinoOn=1 peregrinoFeedback=0.66 peregrinoWalk=0.72 "
          "peregrinoMix=0.29 mantoOn=1 mantoBlur=7.8" },
    { "Sirena",
          "form=0.78 voices=6 spread=12 breath=0.18 motion=0.54 octave=2 tint=500 depth=0.37 light=12000 "
          "bloom=0.21 lowCut=130 attack=7.4 sustain=0.91 release=5.6 drift=0.52 spaceDecay=5.1 "
          "spacePre=76 spaceMix=0.18 output=9.5 eolicaOn=1 eolicaRing=5.6 eolicaBright=0.67 eolicaMix=0.6" },
    { "Desierto",
          "form=0.81 voices=2 spread=14 breath=0.22 motion=0.31 tint=2600 depth=0.25 light=11000 "
          "bloom=0.6 lowCut=140 attack=2.1 decay=5 sustain=0.71 release=15 drift=0.48 width=0.57 "
          "spaceType=0 spaceSize=0.41 spaceDecay=5.4 spacePre=19 spaceMix=0.22 lfo1On=1 lfo1Wave=1 "
          "lfo1Rate=11 lfo1Target=9 lfo1Depth=0.5 mantoOn=1 mantoBlur=6.9" },
    { "Marea Lenta",
          "model=3 form=0.21 voices=2 spread=10 motion=0.63 octave=-2 tint=2200 light=5300 bloom=0.26 "
          "attack=2.5 decay=5.3 sustain=0.5 release=12 drift=0.54 width=0.53 spaceType=1 spaceSize=0.8 "
          "spaceDecay=11 output=10 cortejoOn=1 cortejoDepth=0.48 cortejoRate=0.31 cortejoMix=0.58 "
          "veladoraOn=1 veladoraFlame=0.9 veladoraDraft=0.22 veladoraGlow=0.58" },
    { "Deslizar",
          "form=0.82 voices=8 spread=4.4 breath=0.35 octave=-1 tint=2100 depth=0.31 light=10000 "
          "bloom=0.15 lowCut=220 attack=7.8 release=7.5 width=0.64 spaceSize=0.45 spaceDecay=2.4 "
          "spacePre=90 spaceMix=0.27 ascensionOn=1 ascensionRise=-0.24 ascensionMix=0.39 bocaOn=1 "
          "bocaVowel=0.89 bocaMove=0.59" },
    { "Pálido",
          "model=1 form=0.55 voices=8 spread=13 breath=0.15 motion=0.77 tint=920 depth=0.47 light=5600 "
          "bloom=0.33 lowCut=230 attack=2 decay=3.4 sustain=0.74 release=11 width=0.49 spaceSize=0.84 "
          "spaceDecay=16 spacePre=93 spaceMix=0.53 eolicaOn=1 eolicaRing=12 eolicaBright=0.11 "
          "eolicaMix=0.44 campanarioOn=1" },
    { "Pétalo",
          "model=1 form=0.67 voices=3 spread=20 breath=0.15 motion=0.55 tint=2200 depth=0.57 light=3800 "
          "bloom=0.48 attack=3.2 decay=9.4 sustain=0.73 release=6.3 drift=0.48 width=0.5 spaceType=4 "
          "spaceSize=0.56 spaceDecay=4 eolicaOn=1 eolicaRing=11 eolicaMix=0.36 ascensionOn=1 "
          "ascensionRise=-0.55" },
    { "Orilla Tibia",
          "model=1 form=0.52 voices=6 spread=23 breath=0.52 motion=0.37 tint=1600 light=9900 bloom=0.3 "
          "attack=3.5 decay=3.4 sustain=0.71 release=15 drift=0.4 spaceType=2 spaceSize=0.7 spaceDecay=11 "
          "spacePre=53 spaceMix=0.45 peregrinoOn=1 peregrinoTime=1 peregrinoFeedback=0.27 "
          "peregrinoWalk=0.51 peregrinoMix=0.49" },
    { "Cuarto de Atrás",
          "form=0.14 voices=3 spread=7.3 breath=0.46 motion=0.36 tint=490 light=4600 bloom=0.15 "
          "attack=4.3 decay=3.2 release=7.9 drift=0.35 width=0.47 spaceType=4 spaceSize=0.59 "
          "spaceDecay=14 spacePre=17 spaceMix=0.29 output=-1" },
    { "Brooklyn",
          "model=1 form=0.082 spread=19 motion=0.24 octave=1 tint=530 depth=0.31 light=12000 bloom=0.61 "
          "attack=4.6 decay=6.4 sustain=0.93 release=8.2 drift=0.43 width=0.44 spaceSize=0.91 spaceDecay=13 "
          "spaceMix=0.51 peregrinoOn=1 peregrinoTime=1 peregrinoFeedback=0.4 peregrinoWalk=0.44 "
          "peregrinoMix=0.23 mantoOn=1 mantoBlur=6.6 mantoShimmer=0.74" },
    { "Lengua Soñada",
          "form=0.63 voices=8 spread=4.3 breath=0.46 motion=0.2 tint=490 depth=0.28 light=14000 "
          "bloom=0.55 attack=3.2 decay=1.2 sustain=0.54 release=8.4 spaceType=4 spaceSize=0.96 "
          "spaceDecay=4.9 spacePre=13" },
    { "Imperial",
          "model=2 form=0.81 voices=4 spread=10 breath=0.11 motion=0.25 depth=0.2 light=12000 bloom=0.11 "
          "lowCut=230 attack=5.8 decay=5.2 sustain=0.82 release=9.4 drift=0.36 width=0.67 spaceType=3 "
          "spaceSize=0.56 spaceDecay=4.6 spacePre=33 spaceMix=0.52 peregrinoTime=2 peregrinoFeedback=0.27 "
          "peregrinoWalk=0.55 peregrinoMix=0.34 output=2.5" },
    { "Cuna",
          "model=4 voices=8 spread=12 breath=0.45 motion=0.64 tint=550 depth=0.29 light=11000 bloom=0.54 "
          "attack=5 sustain=0.91 release=6.5 drift=0.58 width=1 spaceType=3 spaceSize=0.67 "
          "spaceDecay=2.2 spacePre=100 spaceMix=0.54 eolicaOn=1 eolicaRing=13 eolicaBright=0.61 "
          "eolicaMix=0.42" },
};

// BERLÍN
const PresetRow berlin[] = {
    { "Wasserturm",
          "model=3 form=0.79 voices=8 spread=11 breath=0.54 motion=0.77 octave=1 tint=1700 depth=0.091 "
          "light=5900 bloom=0.42 attack=3.2 decay=3.8 sustain=0.96 release=3 drift=0.38 width=0.65 "
          "spaceType=1 spaceSize=0.9 spaceDecay=7.5 spacePre=44 spaceMix=0.47 output=3 lfo1On=1 "
          "lfo1Rate=9 lfo1Target=11 lfo1Depth=0.25 cortejoOn=1 cortejoDepth=0.6 peregrinoOn=1 "
          "peregrinoTime=4 peregrinoFeedback=0.62 peregrinoWalk=0.57" },
    { "Basalt",
          "model=1 form=0.87 voices=6 spread=7.6 motion=0.44 octave=1 tint=1500 depth=0.29 light=5400 "
          "bloom=0.4 attack=5.1 decay=5.2 sustain=0.6 release=6.2 drift=0.38 width=0.58 spaceType=0 "
          "spaceSize=0.87 spaceDecay=11 spacePre=110 lfo1On=1 lfo1Wave=5 lfo1Rate=9 lfo1Target=3 "
          "lfo1Depth=0.2 peregrinoOn=1 peregrinoTime=1 peregrinoFeedback=0.26 peregrinoMix=0.29 "
          "susurroOn=1 susurroDome=0.37 susurroTurn=-0.24 susurroMix=0.32" },
    { "Kowloon",
          "form=0.15 voices=4 spread=19 breath=0.28 motion=0.63 octave=-2 tint=1800 depth=0.41 light=2000 "
          "bloom=0.34 attack=5.8 decay=7.9 sustain=0.5 release=4.8 width=0.41 spaceType=3 spaceSize=0.48 "
          "spaceDecay=4.2 spacePre=110 spaceMix=0.5 output=0.5 peregrinoOn=1 peregrinoTime=7 "
          "peregrinoFeedback=0.36 peregrinoMix=0.21" },
    { "Kreuzberg",
          "form=0.058 voices=4 spread=17 breath=0.38 motion=0.22 tint=2300 light=5900 bloom=0.2 lowCut=42 "
          "attack=5.9 decay=3.4 sustain=0.82 release=2.2 drift=0.11 width=0.98 spaceType=1 spaceSize=0.94 "
          "spaceDecay=13 spacePre=95 spaceMix=0.5 zovLevel=0.45" },
    { "Isla",
          "model=3 form=0.13 voices=7 spread=11 octave=1 tint=1500 depth=0.42 light=4100 bloom=0.24 "
          "attack=1.3 decay=3.4 sustain=0.97 release=11 width=0.75 spaceType=2 spaceSize=0.71 "
          "spaceDecay=11 output=1.5 cortejoOn=1 cortejoDepth=0.43" },
    { "Plattenbau",
          "model=3 form=0.61 voices=3 spread=15 breath=0.53 motion=0.78 tint=1300 depth=0.16 light=5300 "
          "bloom=0.48 attack=3.8 decay=5.4 sustain=0.64 release=2.2 drift=0.24 width=0.47 spaceType=3 "
          "spaceSize=0.81 spaceDecay=9.3 spacePre=10 spaceMix=0.36 output=5 lfo1On=1 lfo1Wave=1 "
          "lfo1Target=2 lfo1Depth=0.5 ascensionOn=1 ascensionRise=0.12 ascensionHeight=0.84 peregrinoOn=1 "
          "peregrinoTime=5 veladoraOn=1 veladoraFlame=0.26 veladoraDraft=0.36 veladoraGlow=0.12" },
    { "Hafen",
          "form=0.66 voices=4 spread=11 breath=0.29 motion=0.45 octave=1 tint=470 depth=0.11 light=6000 "
          "bloom=0.29 lowCut=170 attack=4.6 decay=4.8 sustain=0.72 release=9.9 drift=0.44 width=0.74 "
          "spaceType=0 spaceSize=0.67 spaceDecay=5.2 spacePre=84 output=0.5 peregrinoOn=1 peregrinoTime=5 "
          "peregrinoFeedback=0.25 peregrinoWalk=0.81 peregrinoMix=0.19" },
    { "Suomi",
          "form=0.19 voices=4 spread=7.2 breath=0.16 motion=0.25 octave=1 tint=1900 depth=0.19 light=4900 "
          "bloom=0.59 lowCut=95 attack=3.9 decay=5.7 sustain=0.64 release=10 drift=0.5 width=0.58 "
          "spaceType=1 spaceSize=0.77 spaceDecay=12 output=0.5 peregrinoOn=1 peregrinoTime=4 "
          "peregrinoFeedback=0.4 peregrinoMix=0.45" },
    { "Grieta",
          "form=0.47 voices=3 spread=7 breath=0.26 motion=0.74 tint=830 depth=0.19 light=2200 bloom=0.59 "
          "lowCut=130 attack=4.6 sustain=0.64 release=10 drift=0.31 width=0.82 spaceType=3 spaceSize=0.8 "
          "spaceDecay=12 spaceMix=0.58 output=7 peregrinoOn=1 peregrinoTime=0 peregrinoFeedback=0.67 "
          "peregrinoWalk=0.56 peregrinoMix=0.41 susurroOn=1 susurroDome=0.3 susurroTurn=-0.53 "
          "susurroMix=0.59" },
    { "Invierno",
          "model=3 form=0.57 voices=6 spread=18 motion=0.25 octave=-2 tint=2200 depth=0.31 light=2400 "
          "bloom=0.64 attack=1.2 sustain=0.82 release=6.9 width=0.68 spaceType=4 spaceSize=0.84 "
          "spaceDecay=5 spacePre=25 output=10 cortejoOn=1 cortejoDepth=0.49 cortejoRate=0.79 "
          "cortejoMix=0.34 peregrinoOn=1 peregrinoFeedback=0.71 peregrinoWalk=0.55" },
    { "Königsforst",
          "model=3 form=0.33 voices=2 spread=19 breath=0.15 motion=0.77 tint=980 light=1900 bloom=0.1 "
          "lowCut=120 attack=1.5 sustain=0.72 release=5.1 drift=0.49 width=0.86 spaceType=3 "
          "spaceSize=0.92 spaceDecay=7.6 spaceMix=0.17 output=6.5 cortejoOn=1 cortejoRate=0.19 "
          "cortejoMix=0.47 peregrinoOn=1 peregrinoTime=6 peregrinoMix=0.45" },
    { "Halle",
          "model=1 form=0.88 voices=6 spread=10 breath=0.54 motion=0.16 octave=-1 tint=1600 depth=0.089 "
          "light=3200 bloom=0.68 lowCut=240 attack=0.85 decay=9.2 sustain=0.93 release=5.1 drift=0.62 "
          "width=0.44 spaceType=3 spaceSize=0.51 spaceDecay=8.2 zovLevel=0.38 cortejoOn=1 "
          "cortejoDepth=0.62 cortejoRate=0.64 cortejoMix=0.61 peregrinoOn=1 peregrinoTime=5 "
          "peregrinoFeedback=0.32 peregrinoWalk=0.38 peregrinoMix=0.5 campanarioOn=1 campanarioToll=3 "
          "campanarioBronze=0.46 campanarioMix=0.44" },
    { "Spree",
          "form=0.46 voices=6 spread=7.8 breath=0.2 motion=0.76 tint=1100 light=1800 bloom=0.38 "
          "lowCut=220 attack=1.1 decay=1.6 sustain=0.89 release=3 drift=0.1 spaceType=0 spaceSize=0.69 "
          "spaceDecay=14 spacePre=80 spaceMix=0.18 output=4 peregrinoOn=1 peregrinoTime=1 "
          "peregrinoFeedback=0.37 peregrinoWalk=0.3 peregrinoMix=0.42 mantoOn=1 mantoBlur=6.7 "
          "mantoShimmer=0.73 mantoMix=0.57 veladoraOn=1 veladoraFlame=0.65 veladoraDraft=0.41 "
          "veladoraGlow=0.52" },
};

// COROS
const PresetRow coros[] = {
    { "Bulgarka",
          "form=0.4 voices=8 spread=3.9 breath=0.51 tint=680 depth=0.29 light=3200 bloom=0.52 attack=2.3 "
          "decay=9.7 sustain=0.8 release=11 drift=0.58 width=0.93 spaceSize=0.96 spaceDecay=2.8 spacePre=99 "
          "spaceMix=0.59 lfo1On=1 lfo1Wave=5 lfo1Rate=8 lfo1Depth=0.25 peregrinoOn=1 peregrinoFeedback=0.66 "
          "peregrinoWalk=0.31 peregrinoMix=0.49 mantoOn=1 mantoMix=0.31" },
    { "Kartuli",
          "form=0.2 voices=4 spread=14 breath=0.44 motion=0.46 tint=2500 depth=0.58 light=4900 bloom=0.68 "
          "attack=5.7 decay=6 sustain=0.83 release=11 drift=0.52 width=0.57 spaceType=2 spaceSize=0.74 "
          "spaceDecay=16 spacePre=9.4 spaceMix=0.24 mantoOn=1 mantoBlur=3.3 mantoShimmer=0.15 mantoMix=0.69 "
          "susurroOn=1 susurroDome=0.84 susurroTurn=0.56 campanarioOn=1 campanarioToll=11 "
          "campanarioBronze=0.27 campanarioMix=0.4 output=3.5" },
    { "Gregoriano",
          "form=0.17 voices=4 spread=13 breath=0.24 motion=0.5 tint=1200 depth=0.48 light=4000 bloom=0.47 "
          "lowCut=96 attack=5.6 sustain=0.93 release=12 spaceType=1 spaceSize=0.82 spaceDecay=15 "
          "spacePre=47 spaceMix=0.36" },
    { "Znamenny",
          "form=0.38 voices=2 spread=3.2 breath=0.54 motion=0.48 tint=2300 depth=0.19 light=13000 "
          "bloom=0.22 lowCut=170 attack=1.1 decay=7.9 sustain=0.95 release=8.2 drift=0.47 width=0.6 "
          "spaceType=1 spacePre=100 spaceMix=0.21 peregrinoOn=1 peregrinoTime=6 peregrinoWalk=0.24 "
          "peregrinoMix=0.15" },
    { "Khöömei",
          "form=0.43 voices=8 spread=17 breath=0.34 motion=0.37 octave=2 tint=530 depth=0.15 light=4700 "
          "bloom=0.53 lowCut=230 attack=0.67 sustain=0.56 release=11 width=0.5 spaceSize=0.5 "
          "spaceDecay=2.6 spacePre=70 spaceMix=0.34 zovLevel=0.44 susurroOn=1 susurroDome=0.29 "
          "susurroTurn=-0.41 bocaOn=1 bocaMove=0.061 bocaMix=0.7" },
    { "Tenore",
          "form=0.76 voices=6 spread=21 breath=0.49 motion=0.19 octave=-1 depth=0.27 light=5600 "
          "bloom=0.43 attack=4.4 decay=9.4 sustain=0.82 release=11 drift=0.62 width=0.97 spaceType=0 "
          "spaceSize=0.63 spaceDecay=15 spacePre=90 spaceMix=0.6 zovLevel=0.3" },
    { "Paghjella",
          "form=0.73 voices=6 breath=0.42 motion=0.73 octave=1 tint=1800 light=12000 bloom=0.52 "
          "attack=1.4 decay=4 sustain=0.69 release=3.5 drift=0.44 width=0.78 spaceType=2 spaceSize=0.62 "
          "spaceDecay=5.4 spacePre=49 spaceMix=0.2 zovLevel=0.31 bocaOn=1 bocaVowel=0.26 bocaMove=0.055" },
    { "Gyuto",
          "form=0.078 voices=7 spread=10 breath=0.18 motion=0.78 tint=1700 depth=0.45 light=6800 "
          "bloom=0.58 attack=4.7 decay=3.2 sustain=0.62 release=12 drift=0.48 width=0.89 spaceSize=0.84 "
          "spaceDecay=2.1 spacePre=63 spaceMix=0.21 zovLevel=0.38 campanarioToll=12 campanarioBronze=0.75 "
          "campanarioMix=0.32" },
    { "Mbube",
          "voices=7 spread=21 motion=0.28 tint=930 depth=0.21 light=10000 bloom=0.44 attack=4.1 decay=5.6 "
          "sustain=0.88 release=10 width=0.56 spaceType=1 spaceSize=0.84 spaceDecay=15 spacePre=100 "
          "spaceMix=0.31 cortejoOn=1 cortejoDepth=0.64 cortejoRate=0.13 cortejoMix=0.67" },
    { "Arpa Sagrada",
          "form=0.8 voices=8 spread=25 breath=0.31 motion=0.39 tint=1600 depth=0.21 light=8300 bloom=0.27 "
          "attack=4.8 decay=3.3 release=9.4 drift=0.38 width=0.94 spaceSize=0.89 spaceDecay=14 spacePre=4.8 "
          "spaceMix=0.24 bocaOn=1 bocaMix=0.78" },
    { "Abadesa",
          "form=0.69 voices=6 spread=24 breath=0.5 motion=0.57 octave=1 tint=2000 depth=0.47 light=11000 "
          "bloom=0.28 lowCut=130 attack=1.3 decay=9.1 sustain=0.62 release=11 spaceSize=0.95 spaceDecay=15 "
          "spacePre=73 spaceMix=0.46 cortejoOn=1 cortejoDepth=0.57 cortejoRate=0.31" },
    { "Qawwali",
          "form=0.93 voices=8 spread=25 breath=0.18 motion=0.46 octave=-1 tint=540 depth=0.27 light=5300 "
          "bloom=0.62 attack=4.6 decay=6.6 release=9.5 drift=0.52 width=0.91 spaceType=2 spaceSize=0.81 "
          "spaceDecay=14 spacePre=120 spaceMix=0.48 bocaOn=1 bocaMove=0.46 bocaMix=0.3" },
    { "Shōmyō",
          "form=0.75 voices=7 spread=23 breath=0.38 motion=0.76 tint=2100 light=4900 bloom=0.63 lowCut=43 "
          "attack=5 decay=9.5 sustain=0.64 release=2.7 drift=0.34 width=0.96 spaceSize=0.72 spaceDecay=15 "
          "spacePre=0.62 spaceMix=0.52 zovLevel=0.3 peregrinoOn=1 peregrinoTime=6 peregrinoFeedback=0.72 "
          "peregrinoWalk=0.53 peregrinoMix=0.36 mantoOn=1 mantoMix=0.3 susurroDome=0.66 susurroTurn=0.62 "
          "susurroMix=0.33 bocaOn=1 bocaVowel=0.21 bocaMix=0.37" },
    { "Joik",
          "form=0.78 voices=4 spread=16 breath=0.3 motion=0.55 tint=670 light=8400 bloom=0.51 attack=1.7 "
          "decay=4.6 release=11 width=0.58 spaceType=2 spaceSize=0.71 spaceDecay=3.7 zovLevel=0.39" },
};

// SINTES
const PresetRow sintes[] = {
    { "Coro Dos",
          "model=2 form=0.056 voices=8 spread=25 breath=0.51 motion=0.22 tint=1300 depth=0.17 light=7700 "
          "bloom=0.29 attack=0.47 decay=2.1 sustain=0.91 release=11 width=0.45 spaceSize=0.57 "
          "spaceDecay=3.4 spacePre=110 output=8 cortejoOn=1 cortejoDepth=0.43 cortejoRate=0.6 mantoOn=1 "
          "mantoBlur=5 mantoShimmer=0.7 mantoMix=0.51 respiroOn=1 respiroPace=0.28 respiroDepth=0.5" },
    { "Júpiter",
          "form=0.31 voices=3 motion=0.72 octave=-2 tint=720 depth=0.38 light=11000 bloom=0.5 attack=1 "
          "sustain=0.87 release=7.6 drift=0.39 width=0.51 spaceType=2 spaceSize=0.56 spaceDecay=8.1 "
          "spaceMix=0.2 output=-4 cortejoOn=1 cortejoRate=0.79 cortejoMix=0.3 peregrinoOn=1 "
          "peregrinoTime=2 peregrinoFeedback=0.61 peregrinoMix=0.23" },
    { "Latón",
          "model=4 form=0.73 voices=4 spread=14 breath=0.49 motion=0.78 octave=-1 tint=700 light=12000 "
          "bloom=0.45 lowCut=200 attack=1.8 release=6.5 width=0.9 spaceType=2 spaceSize=0.7 spaceDecay=18 "
          "spacePre=47 spaceMix=0.59 cortejoOn=1 cortejoDepth=0.64 cortejoMix=0.45 ascensionOn=1 "
          "ascensionRise=-0.18 ascensionHeight=0.89" },
    { "Profeta",
          "form=0.7 voices=8 breath=0.12 motion=0.49 tint=1400 depth=0.18 light=12000 bloom=0.11 "
          "attack=0.52 decay=8.4 sustain=0.69 release=8.5 drift=0.39 width=0.93 spaceSize=0.45 "
          "spaceDecay=15 spaceMix=0.51 cortejoOn=1 cortejoDepth=0.27 cortejoRate=0.36 cortejoMix=0.37 "
          "respiroOn=1 respiroOpen=0.2 veladoraOn=1 veladoraFlame=0.89 veladoraDraft=0.2 veladoraGlow=0.34" },
    { "Ensemble",
          "form=0.29 voices=7 spread=25 breath=0.37 motion=0.66 tint=2400 depth=0.081 light=13000 "
          "bloom=0.63 attack=0.25 decay=6.1 release=11 width=0.76 spaceType=3 spaceSize=0.46 spaceDecay=10 "
          "spacePre=0.44 spaceMix=0.2 cortejoOn=1 cortejoRate=0.23 cortejoMix=0.36 susurroOn=1 "
          "susurroTurn=-0.33 susurroMix=0.25" },
    { "Flauta de Cinta",
          "model=2 form=0.11 voices=7 spread=27 breath=0.46 motion=0.13 tint=1600 light=7400 bloom=0.59 "
          "attack=0.42 decay=1.2 sustain=0.68 release=5.5 spaceType=4 spaceSize=0.62 spaceDecay=5.2 "
          "spacePre=74 spaceMix=0.46 cortejoOn=1 cortejoDepth=0.83 cortejoRate=0.34 cortejoMix=0.64" },
    { "Ochentas",
          "voices=6 spread=17 breath=0.46 motion=0.61 tint=1300 depth=0.44 light=11000 bloom=0.3 "
          "attack=0.98 decay=3.3 sustain=0.93 release=5.4 width=0.86 spaceType=0 spaceSize=0.9 "
          "spaceDecay=18 spacePre=66 spaceMix=0.18 cortejoOn=1 cortejoDepth=0.65 cortejoRate=0.69 "
          "cortejoMix=0.35 peregrinoOn=1 peregrinoFeedback=0.25 peregrinoWalk=0.52 peregrinoMix=0.2" },
    { "Polifónico",
          "model=3 form=0.39 voices=2 spread=26 breath=0.48 motion=0.59 octave=-2 tint=870 depth=0.091 "
          "light=5900 bloom=0.6 lowCut=180 attack=1.1 decay=6.1 sustain=0.79 release=12 drift=0.47 "
          "width=0.79 spaceType=4 spaceSize=0.88 spaceDecay=9.7 spacePre=100 spaceMix=0.41 zovLevel=1 "
          "cortejoOn=1 cortejoDepth=0.37 cortejoRate=0.41 peregrinoOn=1 peregrinoFeedback=0.66 "
          "campanarioOn=1 campanarioBronze=0.84 campanarioMix=0.16" },
    { "Fantasía",
          "model=4 form=0.8 voices=2 spread=5.9 breath=0.46 motion=0.39 tint=670 depth=0.5 light=13000 "
          "bloom=0.48 attack=0.5 decay=5.7 sustain=0.96 release=11 width=0.61 spaceType=0 spaceSize=0.51 "
          "spaceDecay=3 spacePre=11 spaceMix=0.41 veladoraOn=1 veladoraDraft=0.34" },
    { "Vector",
          "form=0.81 voices=8 spread=18 breath=0.069 motion=0.41 octave=1 tint=1300 depth=0.48 light=3400 "
          "bloom=0.15 lowCut=230 attack=0.8 decay=1.1 sustain=0.91 release=9.1 drift=0.39 width=0.86 "
          "spaceSize=0.69 spaceDecay=16 cortejoOn=1 cortejoDepth=0.27" },
    { "Onda",
          "form=0.23 voices=2 spread=12 breath=0.41 motion=0.21 tint=1800 depth=0.34 light=2900 bloom=0.49 "
          "lowCut=48 attack=0.61 decay=9.9 sustain=0.95 release=4.9 drift=0.52 width=0.94 spaceType=1 "
          "spaceSize=0.7 spaceDecay=9.6 spacePre=74 spaceMix=0.54 cortejoOn=1 cortejoRate=0.58 "
          "cortejoMix=0.52" },
    { "Vox Humana",
          "form=0.3 voices=4 spread=14 breath=0.48 motion=0.36 tint=1700 depth=0.23 light=11000 "
          "bloom=0.21 attack=1.1 decay=2.2 sustain=0.94 release=2.1 drift=0.53 width=0.66 spaceType=0 "
          "spaceSize=0.84 spacePre=64 spaceMix=0.42 cortejoOn=1 cortejoDepth=0.79 cortejoRate=0.69 "
          "cortejoMix=0.31 veladoraOn=1 veladoraFlame=0.26" },
    { "Cuerdas Setenta",
          "model=3 form=0.46 voices=4 spread=9.5 breath=0.12 motion=0.23 depth=0.067 light=3900 bloom=0.61 "
          "lowCut=38 attack=2 sustain=0.53 release=8.2 drift=0.63 width=0.93 spaceType=3 spaceSize=0.56 "
          "spaceDecay=17 spacePre=110 spaceMix=0.18 peregrinoOn=1 peregrinoFeedback=0.49 peregrinoMix=0.39 "
          "mantoOn=1 mantoShimmer=0.5 mantoMix=0.27" },
    { "Oxígeno",
          "model=1 voices=4 spread=29 breath=0.53 motion=0.7 tint=750 light=3200 bloom=0.42 lowCut=100 "
          "attack=0.92 decay=6.6 sustain=0.98 release=7.3 drift=0.47 width=0.61 spaceSize=0.81 "
          "spaceDecay=10 spacePre=71 spaceMix=0.49 cortejoOn=1 cortejoDepth=0.53 cortejoRate=0.41 "
          "cortejoMix=0.62 peregrinoOn=1 peregrinoTime=1 peregrinoWalk=0.58" },
};

// MÉXICO
const PresetRow mexico[] = {
    { "Santa Prisca",
          "model=1 form=0.23 voices=4 spread=23 breath=0.21 motion=0.25 octave=2 tint=1700 depth=0.46 "
          "light=3000 bloom=0.61 lowCut=200 attack=5.5 decay=7.2 sustain=0.81 release=5.2 width=0.58 "
          "spaceType=4 spaceSize=0.54 spaceDecay=7.8 spacePre=0.84 lfo1On=1 lfo1Wave=0 lfo1Rate=8 "
          "lfo1Depth=0.2 cortejoOn=1 cortejoDepth=0.43 cortejoRate=0.47 cortejoMix=0.31 respiroOn=1 "
          "respiroPace=0.2 respiroDepth=0.3 respiroOpen=0.74" },
    { "Ofrenda",
          "model=2 voices=2 spread=17 breath=0.6 motion=0.58 tint=870 depth=0.26 light=7900 bloom=0.32 "
          "lowCut=110 attack=5.9 decay=7.3 sustain=0.74 release=6.1 width=0.53 spaceType=2 spaceSize=0.65 "
          "spaceDecay=8" },
    { "Copal",
          "model=3 form=0.87 voices=8 spread=19 breath=0.52 motion=0.6 tint=2000 depth=0.072 light=7100 "
          "bloom=0.46 lowCut=110 attack=0.55 decay=6.3 sustain=0.81 release=4.3 drift=0.43 width=0.81 "
          "spaceType=0 spaceSize=0.73 spaceDecay=2.4 spacePre=120 output=8.5 peregrinoOn=1 "
          "peregrinoFeedback=0.45 peregrinoWalk=0.87 peregrinoMix=0.27 mantoOn=1 mantoShimmer=0.48 "
          "mantoMix=0.56" },
    { "Trío",
          "model=1 voices=3 spread=6.3 breath=0.46 octave=2 tint=2000 depth=0.48 light=11000 bloom=0.1 "
          "attack=4 sustain=0.93 release=4.6 drift=0.6 width=0.67 spaceType=4 spaceSize=0.71 spaceDecay=13 "
          "spacePre=65 spaceMix=0.53 eolicaOn=1 eolicaRing=1.1" },
    { "Lowrider",
          "model=3 form=0.61 voices=2 breath=0.38 motion=0.56 octave=1 tint=1300 depth=0.16 light=13000 "
          "bloom=0.16 attack=0.5 sustain=0.84 release=2.1 drift=0.19 spaceType=1 spaceSize=0.43 "
          "spaceDecay=4 spacePre=110 spaceMix=0.53" },
    { "Zócalo",
          "model=2 form=0.83 voices=4 spread=17 breath=0.4 motion=0.41 octave=-2 tint=1100 depth=0.25 "
          "light=7200 bloom=0.42 attack=1.1 decay=9.1 sustain=0.62 release=2.1 width=0.52 spaceType=1 "
          "spaceSize=0.97 spaceDecay=13 spacePre=100 spaceMix=0.28 lfo1On=1 lfo1Wave=5 lfo1Rate=9 "
          "lfo1Target=15 lfo1Depth=0.25 veladoraOn=1 veladoraFlame=0.23 veladoraDraft=0.22" },
    { "Cenote",
          "form=0.85 breath=0.54 motion=0.23 tint=1100 depth=0.53 light=13000 bloom=0.61 lowCut=52 "
          "attack=5.8 sustain=1 release=9.9 drift=0.38 spaceType=4 spaceSize=0.91 spaceDecay=3 spacePre=40 "
          "spaceMix=0.21" },
    { "Sonora",
          "model=1 form=0.84 voices=4 motion=0.43 octave=1 tint=1000 depth=0.17 light=13000 bloom=0.53 "
          "attack=5.2 decay=4.3 sustain=0.99 release=7.7 drift=0.52 spaceSize=0.88 spaceMix=0.51" },
    { "Tepeyac",
          "model=4 spread=21 breath=0.17 motion=0.75 tint=1100 depth=0.33 light=13000 bloom=0.42 "
          "lowCut=220 attack=0.77 decay=9.2 sustain=0.53 release=2 drift=0.42 width=0.44 spaceSize=0.5 "
          "spaceDecay=7.5 spacePre=49 spaceMix=0.51 lfo1On=1 lfo1Rate=7 lfo1Depth=0.1 cortejoOn=1 "
          "cortejoRate=0.23 cortejoMix=0.73" },
    { "Monarca",
          "model=1 form=0.47 voices=6 spread=20 breath=0.28 motion=0.29 octave=-1 tint=1100 depth=0.17 "
          "light=14000 bloom=0.66 lowCut=180 attack=5.8 decay=1.2 release=11 drift=0.22 width=0.41 "
          "spaceType=1 spaceSize=0.53 spaceDecay=8.4 spacePre=120 spaceMix=0.38 ascensionOn=1 "
          "ascensionHeight=0.49 bocaOn=1 bocaVowel=0.63 bocaMove=0.54 bocaMix=0.7 output=3" },
    { "Aguacero",
          "model=3 form=0.93 voices=6 spread=18 motion=0.1 depth=0.52 light=8800 bloom=0.68 attack=0.74 "
          "decay=5.9 sustain=0.86 release=3.7 width=0.76 spaceType=2 spaceSize=0.45 spaceDecay=12 "
          "spacePre=100 spaceMix=0.31 output=9.5 cortejoOn=1 cortejoDepth=0.67 cortejoRate=0.65 "
          "cortejoMix=0.52 peregrinoOn=1 peregrinoWalk=0.49 peregrinoMix=0.5 mantoOn=1 mantoBlur=4.2 "
          "mantoShimmer=0.25" },
    { "Volcán",
          "model=4 form=0.21 voices=4 spread=22 breath=0.38 motion=0.76 octave=-1 depth=0.44 light=4000 "
          "bloom=0.56 lowCut=170 attack=3 decay=6.8 sustain=0.89 release=8.8 drift=0.62 width=0.89 "
          "spaceType=2 spaceSize=0.69 spaceDecay=6.2 spacePre=66 spaceMix=0.16" },
    { "Cilindrero",
          "model=2 form=0.85 voices=4 breath=0.19 octave=-1 tint=1800 depth=0.38 light=5300 bloom=0.5 "
          "attack=1.7 sustain=0.66 release=5.3 drift=0.48 width=0.44 spaceSize=0.6 spaceDecay=15 "
          "spacePre=39" },
    { "Repique",
          "model=3 form=0.1 voices=7 spread=19 breath=0.38 tint=1700 depth=0.27 light=11000 bloom=0.68 "
          "attack=0.97 decay=1.8 sustain=0.69 release=4.2 drift=0.36 width=0.61 spaceType=4 spaceSize=0.83 "
          "spaceDecay=17 spacePre=48 spaceMix=0.21 susurroOn=1 susurroDome=0.61 susurroTurn=0.16 "
          "veladoraOn=1 veladoraFlame=0.72 veladoraDraft=0.48 veladoraGlow=0.29" },
    { "Real de Catorce",
          "model=4 form=0.29 spread=7.9 breath=0.24 octave=-2 tint=430 depth=0.42 light=8600 bloom=0.59 "
          "attack=5.2 decay=4 sustain=0.78 release=5.8 drift=0.35 width=0.53 spaceType=1 spaceSize=0.9 "
          "spaceDecay=6.4 spacePre=68 spaceMix=0.6" },
};

// CELOSÍA
const PresetRow celosia[] = {
    { "Amanecer",
          "model=2 voices=8 spread=18 breath=0.54 motion=0.75 octave=1 tint=700 depth=0.41 light=2600 "
          "bloom=0.18 lowCut=250 attack=0.62 sustain=0.94 release=3.7 drift=0.57 spaceType=0 spaceSize=0.64 "
          "spaceDecay=15 spacePre=7 spaceMix=0.38 celosiaOn=1 celosiaType=1 celosiaCutoff=2100 "
          "celosiaRes=0.77 celosiaAttack=5.6 celosiaRelease=2.8 celosiaKey=0.23" },
    { "Persiana",
          "model=3 form=0.38 voices=3 spread=19 breath=0.31 motion=0.21 tint=1100 depth=0.41 light=4600 "
          "bloom=0.3 lowCut=220 attack=0.79 sustain=0.51 release=5.3 drift=0.11 spaceType=3 "
          "spaceSize=0.87 spaceDecay=13 spaceMix=0.59 output=7 lfo1On=1 lfo1Wave=1 lfo1Target=@CUTOFF "
          "lfo1Depth=0.35 cortejoOn=1 cortejoDepth=0.27 celosiaOn=1 celosiaCutoff=4200 celosiaRes=0.47 "
          "celosiaEnv=-0.3 celosiaAttack=4.4 celosiaRelease=2.9 celosiaKey=0.18" },
    { "Rejilla",
          "model=1 form=0.36 voices=2 spread=14 breath=0.085 motion=0.57 light=13000 bloom=0.55 attack=2 "
          "decay=2.8 sustain=0.92 release=7.2 drift=0.45 spaceSize=0.76 spaceDecay=2.6 spacePre=94 lfo1On=1 "
          "lfo1Wave=5 lfo1Rate=9 lfo1Depth=0.2 eolicaOn=1 eolicaBright=0.68 eolicaMix=0.31 veladoraOn=1 "
          "veladoraGlow=0.14 celosiaOn=1 celosiaCutoff=4400 celosiaEnv=0.22 celosiaRelease=4.6 "
          "celosiaKey=0.47" },
    { "Ojo de Buey",
          "model=3 form=0.5 voices=8 spread=24 breath=0.097 tint=1300 depth=0.2 light=9600 bloom=0.23 "
          "attack=1.1 decay=9.3 release=4.7 drift=0.47 width=0.71 spaceType=3 spaceSize=0.85 "
          "spaceDecay=12 spaceMix=0.21 zovLevel=1 lfo1On=1 lfo1Wave=1 lfo1Target=@CUTOFF lfo1Depth=0.25 "
          "respiroOn=1 celosiaOn=1 celosiaType=1 celosiaCutoff=4200 celosiaRes=0.14 celosiaEnv=0.0071 "
          "celosiaAttack=5.6 celosiaRelease=3.6 celosiaKey=0.69" },
    { "Cierre",
          "model=2 form=0.47 voices=6 spread=24 breath=0.12 motion=0.8 tint=610 depth=0.19 light=9400 "
          "bloom=0.62 attack=0.3 decay=8.1 sustain=0.89 release=10 drift=0.17 width=0.42 spaceType=3 "
          "spaceSize=0.65 spaceDecay=17 spacePre=2.7 spaceMix=0.53 cortejoOn=1 cortejoDepth=0.7 "
          "cortejoRate=0.77 celosiaOn=1 celosiaCutoff=5000 celosiaEnv=0.24 celosiaAttack=2.6 "
          "celosiaRelease=2.2 celosiaKey=0.4" },
    { "Piedra que Canta",
          "model=4 form=0.5 voices=1 spread=0 breath=0 motion=0.1 depth=0 light=14000 bloom=0 attack=0.8 "
          "decay=2 sustain=0.95 release=4 drift=0.2 width=0 spaceType=0 spaceSize=0.95 spaceDecay=14 "
          "spacePre=60 spaceMix=0.5 zovLevel=0.3 lfo1On=1 lfo1Wave=0 lfo1Target=@RESONANCE lfo1Depth=0.2 "
          "celosiaOn=1 celosiaType=1 celosiaCutoff=1100 celosiaRes=0.92 celosiaEnv=0.1 celosiaAttack=2 "
          "celosiaRelease=4 celosiaKey=1" },
    { "Persiana Baja",
          "model=1 form=0.93 voices=3 breath=0.6 motion=0.69 octave=1 tint=1300 depth=0.21 light=12000 "
          "bloom=0.68 lowCut=77 attack=4.6 drift=0.46 width=0.52 spaceType=3 spaceSize=0.9 spaceDecay=3.9 "
          "spacePre=77 spaceMix=0.34 mantoOn=1 mantoBlur=3.7 mantoShimmer=0.69 mantoMix=0.26 celosiaOn=1 "
          "celosiaCutoff=1000 celosiaEnv=0.036 celosiaAttack=4.1" },
    { "Vela tras Celosía",
          "model=3 form=0.064 voices=4 spread=8.3 breath=0.47 tint=2500 depth=0.41 light=2700 bloom=0.6 "
          "lowCut=150 attack=4.8 sustain=0.68 release=10 drift=0.39 width=0.44 spaceSize=0.74 "
          "spaceDecay=10 spacePre=3.7 spaceMix=0.47 lfo1On=1 lfo1Wave=4 lfo1Target=@CUTOFF lfo1Depth=0.2 "
          "cortejoOn=1 cortejoMix=0.31 celosiaOn=1 celosiaType=1 celosiaCutoff=3600 celosiaRes=0.43 "
          "celosiaEnv=0.094 celosiaAttack=3.9 celosiaRelease=4.5 celosiaKey=0.25 output=2.5" },
};

// Lets tables of different lengths share one array. Each table has its own array type, such as
// PresetRow[7] or PresetRow[18], so build() can't loop over them directly; a pointer and a length
// take away that difference. It owns nothing: the pointers lead to namespace-level tables and
// literals, which outlive any use of this struct.
struct CategoryRows
{
    // The display name in UTF-8, converted once per table in build(). "INIT" is reserved:
    // factoryPresetValues() passes over entries with that category, so a table filed under it
    // would show in the list but never be found by name.
    const char* category;
    // Points to the first row of a table that is not copied. It is only meaningful together with
    // count, because the tables have no end marker: reading one row further would run past the
    // array.
    const PresetRow* rows;
    // The number of rows, taken from the array's type by rowsOf() and not typed by hand. It
    // therefore follows the table when rows are added or removed.
    size_t count;
};

// Takes the table by reference to an array, which keeps its length in the type, so the compiler
// works out N by itself: angeles gives 7 and noche gives 6. A plain pointer would not bind to this
// parameter, so a table whose length has been lost is refused at compile time instead of being
// read with a wrong count. A table needs at least one row, since C++ has no arrays of length zero.
template <size_t N>
CategoryRows rowsOf (const char* category, const PresetRow (&rows)[N])
{
    // The array decays to a pointer to its first row here, and N carries on the length that the
    // pointer loses. The order of the three values must match the order of the fields in
    // CategoryRows.
    return { category, rows, N };
}

// The index of the first LFO destination with this display name, or -1.
float lfoTargetIndex (const juce::String& name)
{
    // Fetched again for each lookup, which costs little: this runs only for values written with @,
    // and only while the list is being built. As the tables stand that means four rows of celosia,
    // three with @CUTOFF and one with @RESONANCE.
    const auto names = lfoTargetNames();
    // The match is on the whole name and is case-sensitive, so "Cutoff" would not find "CUTOFF".
    // The int becomes a float because choices sit in the same value array as continuous
    // parameters; small whole numbers like these are exact in a float. applyChanges() stores the
    // result as it comes, -1 included, so a name after @ has to be one that lfoTargetNames()
    // lists.
    return (float) names.indexOf (name);
}

// Makes the starting point that a row is laid over. The result already holds a value for each
// parameter, so a row can stay short and the entry is still complete. It must be called anew for
// each row: reusing an entry would carry the settings of one preset into the next wherever the
// next row says nothing.
FactoryPreset makeEntry (const juce::String& name, const juce::String& category)
{
    // The whole default table is copied in, so a preset follows the defaults for whatever its row
    // leaves out. "Sonora", for one, names neither spaceType nor spaceDecay. Changing a default in
    // the parameter table thus changes the sound of each preset that doesn't mention that
    // parameter, although no row here was touched.
    FactoryPreset p { name, category, paramDefaults() };
    // Set before any row text is read, so a row can still switch it back on: the TU VOZ rows do so
    // with vozOn=1. If this ran after applyChanges() it would undo them. The fixed zero also means
    // that a different default for vozOn in the parameter table would reach INIT, which doesn't
    // pass through here, but none of the rows.
    p.values[(size_t) pid::vozOn] = 0.0f; // every factory sound starts with LA VOZ off
    return p;
}

// Overwrites only the parameters named in the text and leaves the others as they were in p, so p
// must already be filled in. Tokens are applied from left to right: if an identifier came twice,
// the last value would stay. Numbers are stored as written, with no clamping or rounding, so they
// must already be on the scale the value array uses: output=-2 puts -2.0 in its slot and
// light=10000 puts 10000.0. An empty text changes nothing.
void applyChanges (FactoryPreset& p, const char* changes)
{
    // Splits at spaces only. The empty last argument means that no character counts as a quote, so
    // a space can't be protected inside a value. An LFO target whose display name contains a space
    // can't be written as @NAME for that reason; it would be cut in two at the space, and its
    // index has to be used instead.
    const auto tokens = juce::StringArray::fromTokens (juce::String::fromUTF8 (changes), " ", "");
    // Each token stands alone and no step looks at its neighbours, so the order of the identifiers
    // within a row makes no difference as long as none is repeated. The order seen in the tables
    // is for the reader.
    for (const auto& token : tokens)
    {
        // Two spaces in a row, or one at the end of the text, produce an empty token. Without this
        // test it would be looked up as an identifier with no letters and would trip the assertion
        // below, so stray spaces in a row do no harm.
        if (token.isEmpty())
            continue;
        // Takes what stands before the first "=", without the sign itself; the two false arguments
        // leave the sign out and make the search case-sensitive. "spaceMix=0.45" gives "spaceMix".
        // The lookup goes through the identifier and not through a fixed position, so the rows
        // stay valid if the parameters are put in another order, but not if an identifier is
        // renamed.
        const int index = paramIndexOf (token.upToFirstOccurrenceOf ("=", false, false));
        // The other half of the same split, again at the first "=", so the two parts meet with
        // nothing lost between them. "celosiaEnv=-0.3" gives "-0.3", sign included, and
        // "lfo1Target=@CUTOFF" gives "@CUTOFF". Each token needs its "=": without one, the part
        // before would be the whole token and this part would be empty, which reads as 0.
        const auto text = token.fromFirstOccurrenceOf ("=", false, false);
        // Stops a debug build at the first unknown identifier, which is how a typing error in a
        // row comes to light while the tables are being edited. In a release build it normally
        // compiles to nothing, so it can't take the place of the test that follows.
        jassert (index >= 0);
        // Keeps a negative index away from the cast below, where -1 would turn into a huge size_t
        // and the write would land far outside the array. Only the unknown token is dropped; the
        // rest of the row still applies, and that preset keeps its default for whatever the token
        // was meant to set.
        if (index < 0)
            continue;
        // The first character picks the reading. "@RESONANCE" loses its "@" through substring(1)
        // and is looked up by name, while "11" is parsed as a number. A target given by name keeps
        // pointing to the same destination if the list of destinations is reordered; one given by
        // number, such as lfo1Target=11, keeps the number and so would point to another. The "@"
        // test looks at the value alone, not at the identifier, so it belongs on LFO targets only.
        p.values[(size_t) index] = text.startsWithChar ('@') ? lfoTargetIndex (text.substring (1)) : text.getFloatValue();
    }
}

// Does the whole conversion and returns a new list by value. It keeps no state of its own, and
// factoryPresets() runs it once to fill its static. Nothing that it calls may in turn ask for
// factoryPresets(): that would enter the static again while it is still being set up, which C++
// leaves undefined.
std::vector<FactoryPreset> build()
{
    // Position in this list is settled by the order of the push_back calls alone: INIT takes index
    // 0, the seven rows of ÁNGELES take 1 to 7, the seven of VOCES 8 to 14, and IGLESIAS starts at
    // 15. Adding a row in the middle of a table moves each later entry up by one, so a name is a
    // steadier way to refer to a preset than its index.
    std::vector<FactoryPreset> list;
    // Room for the present 156 rows and INIT, 157 entries in all, so the vector doesn't have to
    // move its contents while it grows. This is not a limit: past 160 entries the vector
    // reallocates and goes on, and the result is the same.
    list.reserve (160);
    // Built straight from the defaults and not through makeEntry(), so it holds the parameter
    // table untouched, with vozOn at whatever the table says. It has to be pushed before the loop
    // to stand first. Plain literals are enough here because "INIT" is pure ASCII, unlike the
    // names in the rows.
    list.push_back ({ "INIT", "INIT", paramDefaults() });

    // The order in this array is the order of the categories in the finished list. It is also the
    // only link between a table and its displayed name: a new table has no effect until it gets an
    // entry here, and a table entered twice would appear twice. The array itself is gone when
    // build() returns, which is fine because the entries take copies of the text and numbers and
    // keep no pointer into it.
    const CategoryRows categories[] = {
        rowsOf ("ÁNGELES", angeles), rowsOf ("VOCES", voces), rowsOf ("IGLESIAS", iglesias), rowsOf ("CIELO", cielo),
        rowsOf ("NOCHE", noche), rowsOf ("TU VOZ", tuVoz), rowsOf ("FIRMAS", firmas), rowsOf ("CINE", cine),
        rowsOf ("ETÉREO", etereo), rowsOf ("BERLÍN", berlin), rowsOf ("COROS", coros), rowsOf ("SINTES", sintes),
        rowsOf ("MÉXICO", mexico), rowsOf ("CELOSÍA", celosia)
    };

    // By reference, since a CategoryRows is only read. The outer loop sets the category and the
    // inner one the preset, so presets of one category always end up side by side in the list.
    for (const auto& c : categories)
    {
        // Converted outside the inner loop, so the decoding is done once per category. The
        // explicit fromUTF8 matters: the plain juce::String constructor for char pointers expects
        // ASCII, and names such as "ÁNGELES" or "CELOSÍA" carry bytes above 127. This file must
        // therefore stay saved as UTF-8.
        const auto category = juce::String::fromUTF8 (c.category);
        // Bounded by the count that came with the table, as nothing in the rows marks the end. For
        // NOCHE, r runs from 0 to 5 and reads its six rows in the order in which they are written.
        for (size_t r = 0; r < c.count; ++r)
        {
            // A new entry in each pass, full of defaults, so nothing is left over from the row
            // before. It isn't const because the next step writes into its values and the last one
            // moves from it. The name needs the same UTF-8 decoding as the category.
            auto entry = makeEntry (juce::String::fromUTF8 (c.rows[r].name), category);
            // Has to come after makeEntry(), which would otherwise wipe out the changes, and
            // before the push, because the vector stores its own object and later edits to the
            // local entry would not reach it. Take "Ofrenda": it starts with the defaults, then
            // gets model 2, voices 2, spread 17 and so on up to spaceDecay 8, while its output
            // level stays at the default.
            applyChanges (entry, c.rows[r].changes);
            // Moves the entry because it isn't needed again in this pass, which lets the strings
            // be handed over instead of copied. After this line entry must not be read; the next
            // pass makes another one.
            list.push_back (std::move (entry));
        }
    }
    // Handed over by value, which moves the vector or builds it in place, so the entries aren't
    // copied on their way into the static.
    return list;
}
} // namespace

// The one access to the list. The reference stays valid until the program shuts down, and since
// the list is const and never rebuilt, pointers and indexes into it remain good for as long. The
// first call pays for parsing all the rows, so it takes longer than later ones and allocates
// memory; code that can't afford that should have the list built beforehand by an earlier call.
const std::vector<FactoryPreset>& factoryPresets()
{
    // A local static is set up when control first gets here, not at program start, and the
    // language makes this safe when several threads arrive at once: one runs build() and the
    // others wait for it. Should build() throw, the static counts as not set up and the next call
    // tries again.
    static const std::vector<FactoryPreset> list = build();
    // A reference and not a copy. A caller that writes auto without the & would duplicate the
    // whole list, strings and value arrays included.
    return list;
}

// Finds the values of a factory sound by its name, going through the list from the front. The
// result is a copy, so a caller can change it without touching the shared list. It holds the full
// set of parameters, not only those which the row names. An empty result means that no preset has
// this name, so callers must test it before use. Name and category aren't part of the result.
std::optional<ValueArray> factoryPresetValues (const juce::String& name)
{
    // The comparison is exact: case and accents count, so "Serafin" doesn't find "Serafín". The
    // first match ends the search; "Nave" is found at index 20, after INIT, seven rows each of
    // ÁNGELES and VOCES, and five of IGLESIAS. INIT is passed over by category, so asking for
    // "INIT" gives no values even though it is in the list. The loop may also be what builds the
    // list, if nothing asked for it before.
    for (const auto& p : factoryPresets())
        if (p.category != "INIT" && p.name == name)
            return p.values;
    // Reached for an unknown name, an empty one, and "INIT". Returning nothing keeps these apart
    // from a real preset whose values happen to equal the defaults, which an array of defaults
    // could not do.
    return std::nullopt;
}
