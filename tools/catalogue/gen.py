# -*- coding: utf-8 -*-
# Writes the three shipped event catalogues (en, de, fr) from one table, so
# that codes, mnemonics, flags and tables stay identical in every language.
# Usage: python3 tools/catalogue/gen.py data/VeyOptions
import os, sys
OUT = sys.argv[1]

NORMAL, ALGO, SHOCK, PON, POFF, OON, OOFF, HON, HOFF, INST = 0,5,10,15,20,25,30,35,40,45

# rows: (kind, code, mnemonic, valuekind, verbose, filter, (en_desc, en_short), (de_desc, de_short), (fr_desc, fr_short), shockable, priority)
# short may be "-" (none)
R = []
def ev(code, mn, vk, filt, en, de, fr, shk="-", prio=NORMAL, verbose=None):
    if verbose is None: verbose = not filt
    R.append(("event", code, mn, vk, verbose, filt, en, de, fr, shk, prio))
def sub(table, code, mn, en, de, fr, shk="-", prio=NORMAL, vk="-", filt=False, verbose=False):
    R.append((table, code, mn, vk, verbose, filt, en, de, fr, shk, prio))
def sec(title): R.append(("#", title))

# ---------------------------------------------------------------- therapy
sec("Therapy: charge, shock and discharge (codes 1 to 19)")
ev(1, "EV_SYS_CHARGING", "-", True,
   ("Charging started", "Charging"),
   ("Ladevorgang gestartet", "Laden"),
   ("Début de la charge", "Charge"))
ev(2, "EV_SYS_CHARGED", "-", False,
   ("Charged and ready to shock", "Charged"),
   ("Geladen und schockbereit", "Geladen"),
   ("Chargé, prêt pour le choc", "Chargé"))
ev(3, "EV_SYS_SHOCK", "-", True,
   ("Shock delivered", "Shock"),
   ("Schock abgegeben", "Schock"),
   ("Choc délivré", "Choc"), prio=SHOCK)
ev(4, "EV_SYS_DUMP", "-", False,
   ("Charge dumped internally", "Discharge"),
   ("Ladung intern abgeleitet", "Entladung"),
   ("Charge dissipée en interne", "Décharge"))
ev(5, "EV_SET_ENERGY_LEVEL", "energyLevelID", False,
   ("Shock energy selected", "Energy"),
   ("Schockenergie gewählt", "Energie"),
   ("Énergie de choc sélectionnée", "Énergie"))
ev(6, "EV_SHOCK_ADVISED", "-", True,
   ("Shock advised", "Shock Advised"),
   ("Schock empfohlen", "Schock empf."),
   ("Choc recommandé", "Choc recom."), shk="true", prio=ALGO)
ev(7, "EV_NO_SHOCK_ADVISED", "-", True,
   ("No shock advised", "No Shock Adv."),
   ("Kein Schock empfohlen", "Kein Schock"),
   ("Choc non recommandé", "Pas de choc"), shk="false", prio=ALGO)
ev(8, "EV_CHARGE_CANCELLED", "-", True,
   ("Charge cancelled", "Charge Cancelled"),
   ("Ladung abgebrochen", "Ladung abgebr."),
   ("Charge annulée", "Charge annulée"))
ev(9, "EV_SHOCK_KEY_PRESSED", "-", False,
   ("Shock button pressed", "Shock Button"),
   ("Schocktaste gedrückt", "Schocktaste"),
   ("Bouton de choc enfoncé", "Bouton choc"), prio=INST)
ev(10, "EV_SHOCK_NOT_DELIVERED", "-", True,
   ("Shock not delivered: shock button not pressed in time", "Shock Not Delivered"),
   ("Schock nicht abgegeben: Schocktaste nicht rechtzeitig gedrückt", "Kein Schock abgeg."),
   ("Choc non délivré : bouton de choc non enfoncé à temps", "Choc non délivré"))
ev(11, "EV_SHOCK_IMPEDANCE", "i", False,
   ("Patient impedance at shock (ohms)", "Shock Impedance"),
   ("Patientenimpedanz beim Schock (Ohm)", "Schockimpedanz"),
   ("Impédance du patient au choc (ohms)", "Impédance choc"))
ev(12, "EV_SHOCK_ENERGY_DELIVERED", "i", False,
   ("Energy delivered (joules)", "Delivered Energy"),
   ("Abgegebene Energie (Joule)", "Abgeg. Energie"),
   ("Énergie délivrée (joules)", "Énergie délivrée"))
ev(13, "EV_CHARGE_TIME", "i", False,
   ("Charge time (milliseconds)", "Charge Time"),
   ("Ladezeit (Millisekunden)", "Ladezeit"),
   ("Durée de charge (millisecondes)", "Durée charge"))

# ---------------------------------------------------------------- start-up
sec("Start-up block and recording sectors (codes 20 to 39)")
ev(20, "EV_START_UP_YEAR", "i", False,
   ("Start-up year (years since 2000)", "-"),
   ("Einschaltjahr (Jahre seit 2000)", "-"),
   ("Année de mise en marche (depuis 2000)", "-"))
ev(21, "EV_START_UP_MONTH", "i", False,
   ("Start-up month", "-"), ("Einschaltmonat", "-"), ("Mois de mise en marche", "-"))
ev(22, "EV_START_UP_DAY", "i", False,
   ("Start-up day of month", "-"), ("Einschalttag", "-"), ("Jour de mise en marche", "-"))
ev(23, "EV_START_UP_WEEKDAY", "i", False,
   ("Start-up day of week", "-"), ("Einschaltwochentag", "-"), ("Jour de la semaine de mise en marche", "-"))
ev(24, "EV_START_UP_HOUR", "i", False,
   ("Start-up hour", "-"), ("Einschaltstunde", "-"), ("Heure de mise en marche", "-"))
ev(25, "EV_START_UP_MINUTE", "i", False,
   ("Start-up minute", "-"), ("Einschaltminute", "-"), ("Minute de mise en marche", "-"))
ev(26, "EV_START_UP_SECOND", "i", False,
   ("Start-up second", "-"), ("Einschaltsekunde", "-"), ("Seconde de mise en marche", "-"))
ev(27, "EV_AUTOSTART", "b", False,
   ("Automatic start for self-test", "Auto Start"),
   ("Automatischer Start zum Selbsttest", "Autostart"),
   ("Démarrage automatique pour autotest", "Démarrage auto"))
ev(28, "EV_BASIC_ST_PASSED", "b", False,
   ("Basic self-test passed", "Self-Test Passed"),
   ("Basis-Selbsttest bestanden", "Selbsttest OK"),
   ("Autotest de base réussi", "Autotest réussi"))
ev(29, "EV_START_UP_ECG_SECTOR", "l", False,
   ("First ECG sector of this recording", "-"),
   ("Erster EKG-Sektor dieser Aufzeichnung", "-"),
   ("Premier secteur ECG de cet enregistrement", "-"))
ev(30, "EV_START_SPEECH_SECTOR", "l", False,
   ("First speech sector of this recording", "-"),
   ("Erster Sprachsektor dieser Aufzeichnung", "-"),
   ("Premier secteur audio de cet enregistrement", "-"))
ev(31, "EV_END_SPEECH_SECTOR", "l", False,
   ("Last speech sector of this recording", "-"),
   ("Letzter Sprachsektor dieser Aufzeichnung", "-"),
   ("Dernier secteur audio de cet enregistrement", "-"))
ev(32, "EV_END_ECG_SECTOR", "l", False,
   ("Last ECG sector of this recording", "-"),
   ("Letzter EKG-Sektor dieser Aufzeichnung", "-"),
   ("Dernier secteur ECG de cet enregistrement", "-"))
ev(33, "EV_SW_VERSION_MAJOR", "i", False,
   ("Software version, major number", "-"),
   ("Softwareversion, Hauptnummer", "-"),
   ("Version du logiciel, numéro majeur", "-"))
ev(34, "EV_SW_VERSION_MINOR", "i", False,
   ("Software version, minor number", "-"),
   ("Softwareversion, Nebennummer", "-"),
   ("Version du logiciel, numéro mineur", "-"))
ev(35, "EV_SW_VERSION_RELEASE", "i", False,
   ("Software version, release number", "-"),
   ("Softwareversion, Releasenummer", "-"),
   ("Version du logiciel, numéro de révision", "-"))
ev(36, "EV_POWER_ON", "-", True,
   ("Device switched on", "Power On"),
   ("Gerät eingeschaltet", "Ein"),
   ("Appareil mis en marche", "Marche"))
ev(37, "EV_POWER_OFF", "-", True,
   ("Device switched off", "Power Off"),
   ("Gerät ausgeschaltet", "Aus"),
   ("Appareil arrêté", "Arrêt"))
ev(38, "EV_TIME_OF_DAY", "tim13", False,
   ("Time of day (seconds since midnight)", "-"),
   ("Uhrzeit (Sekunden seit Mitternacht)", "-"),
   ("Heure du jour (secondes depuis minuit)", "-"))
ev(39, "EV_CLOCK_SET", "tim13", False,
   ("Device clock set (seconds since midnight)", "Clock Set"),
   ("Geräteuhr gestellt (Sekunden seit Mitternacht)", "Uhr gestellt"),
   ("Horloge de l'appareil réglée (secondes depuis minuit)", "Horloge réglée"))

# ---------------------------------------------------------------- serial number
sec("Device serial number, one digit per record, most significant first (codes 40 to 47)")
for i in range(1, 9):
    ev(39 + i, "EV_SN_%d" % i, "i", False,
       ("Serial number digit %d" % i, "-"),
       ("Seriennummer, Ziffer %d" % i, "-"),
       ("Numéro de série, chiffre %d" % i, "-"))

# ---------------------------------------------------------------- pads
sec("Electrode pads and signal quality (codes 50 to 59)")
ev(50, "EV_PADS_ON", "-", True,
   ("Pads attached to the patient", "Pads On"),
   ("Elektroden am Patienten angelegt", "Elektroden an"),
   ("Électrodes posées sur le patient", "Électrodes posées"), prio=PON)
ev(51, "EV_PADS_OFF", "-", True,
   ("Pads detached from the patient", "Pads Off"),
   ("Elektroden vom Patienten gelöst", "Elektroden ab"),
   ("Électrodes retirées du patient", "Électrodes retirées"), prio=POFF)
ev(52, "EV_PADS_CONNECTED", "b", False,
   ("Pads connector plugged in", "Pads Connected"),
   ("Elektrodenstecker eingesteckt", "Stecker ein"),
   ("Connecteur des électrodes branché", "Connecteur branché"))
ev(53, "EV_PATIENT_IMPEDANCE", "i", False,
   ("Patient impedance (ohms)", "Impedance"),
   ("Patientenimpedanz (Ohm)", "Impedanz"),
   ("Impédance du patient (ohms)", "Impédance"))
ev(54, "EV_MOTION_DETECTED", "-", True,
   ("Patient motion or interference detected", "Motion"),
   ("Patientenbewegung oder Störung erkannt", "Bewegung"),
   ("Mouvement du patient ou interférence détecté", "Mouvement"))
ev(55, "EV_ICG_REF_ON", "-", False,
   ("Haemodynamic reference acquired (impedance cardiogram)", "ICG Ref On"),
   ("Hämodynamische Referenz erfasst (Impedanzkardiogramm)", "ICG-Ref. an"),
   ("Référence hémodynamique acquise (cardiographie d'impédance)", "Réf. ICG act."), prio=HON)
ev(56, "EV_ICG_REF_OFF", "-", False,
   ("Haemodynamic reference lost (impedance cardiogram)", "ICG Ref Off"),
   ("Hämodynamische Referenz verloren (Impedanzkardiogramm)", "ICG-Ref. aus"),
   ("Référence hémodynamique perdue (cardiographie d'impédance)", "Réf. ICG perdue"), prio=HOFF)

# ---------------------------------------------------------------- analysis
sec("Rhythm analysis (codes 60 to 69)")
ev(60, "EV_ANALYSIS_START", "-", True,
   ("Rhythm analysis started", "Analysing"),
   ("Rhythmusanalyse gestartet", "Analyse"),
   ("Début de l'analyse du rythme", "Analyse"), prio=ALGO)
ev(61, "EV_ANALYSIS_SHOCKABLE", "-", True,
   ("Analysis result: shockable rhythm", "Shockable"),
   ("Analyseergebnis: defibrillierbarer Rhythmus", "Defibrillierbar"),
   ("Résultat de l'analyse : rythme choquable", "Choquable"), shk="true", prio=ALGO)
ev(62, "EV_ANALYSIS_NOT_SHOCKABLE", "-", True,
   ("Analysis result: non-shockable rhythm", "Not Shockable"),
   ("Analyseergebnis: nicht defibrillierbarer Rhythmus", "Nicht defibr."),
   ("Résultat de l'analyse : rythme non choquable", "Non choquable"), shk="false", prio=ALGO)
ev(63, "EV_ANALYSIS_RHYTHM", "rhythmID", False,
   ("Rhythm classified", "Rhythm"),
   ("Rhythmus klassifiziert", "Rhythmus"),
   ("Rythme classé", "Rythme"), prio=ALGO)
ev(64, "EV_ANALYSIS_ABORTED", "-", True,
   ("Rhythm analysis interrupted", "Analysis Stopped"),
   ("Rhythmusanalyse unterbrochen", "Analyse unterbr."),
   ("Analyse du rythme interrompue", "Analyse interr."), prio=ALGO)
ev(65, "EV_ALGO_CHANGE", "algoID", False,
   ("Analysis algorithm changed", "Algorithm"),
   ("Analysealgorithmus gewechselt", "Algorithmus"),
   ("Algorithme d'analyse changé", "Algorithme"), prio=ALGO)
ev(66, "EV_PAEDIATRIC_MODE", "b", True,
   ("Paediatric mode", "Paediatric"),
   ("Kindermodus", "Kindermodus"),
   ("Mode pédiatrique", "Pédiatrique"))
ev(67, "EV_HEART_RATE", "i", False,
   ("Heart rate (beats per minute)", "Heart Rate"),
   ("Herzfrequenz (Schläge pro Minute)", "Herzfrequenz"),
   ("Fréquence cardiaque (battements par minute)", "Fréq. cardiaque"))

# ---------------------------------------------------------------- CPR
sec("Cardiopulmonary resuscitation (codes 70 to 79)")
ev(70, "EV_CPR_START", "-", True,
   ("CPR period started", "CPR Start"),
   ("HLW-Phase begonnen", "HLW Beginn"),
   ("Début de la période de RCP", "Début RCP"), prio=OON)
ev(71, "EV_CPR_END", "-", True,
   ("CPR period ended", "CPR End"),
   ("HLW-Phase beendet", "HLW Ende"),
   ("Fin de la période de RCP", "Fin RCP"), prio=OOFF)
ev(72, "EV_CPR_PROMPT", "cprPromptID", False,
   ("CPR coaching prompt", "CPR Prompt"),
   ("HLW-Anleitung", "HLW-Anleitung"),
   ("Consigne de RCP", "Consigne RCP"))
ev(73, "EV_METRONOME_ON", "-", False,
   ("CPR metronome started", "Metronome On"),
   ("HLW-Metronom gestartet", "Metronom an"),
   ("Métronome de RCP démarré", "Métronome act."))
ev(74, "EV_METRONOME_OFF", "-", False,
   ("CPR metronome stopped", "Metronome Off"),
   ("HLW-Metronom gestoppt", "Metronom aus"),
   ("Métronome de RCP arrêté", "Métronome arr."))

# ---------------------------------------------------------------- modes
sec("Operating modes (codes 80 to 89)")
ev(80, "EV_SYS_MANUAL", "-", True,
   ("Manual mode entered", "Manual"),
   ("Manueller Modus aktiviert", "Manuell"),
   ("Passage en mode manuel", "Manuel"))
ev(81, "EV_SYS_MONITOR", "-", True,
   ("Monitoring the patient", "Monitor"),
   ("Patientenüberwachung", "Überwachung"),
   ("Surveillance du patient", "Surveillance"))
ev(82, "EV_SYS_CHKPAT", "-", True,
   ("Check patient", "Check Patient"),
   ("Patienten prüfen", "Patient prüfen"),
   ("Vérifier le patient", "Vérifier patient"))
ev(83, "EV_SYS_AED", "-", False,
   ("Automated (AED) mode entered", "AED Mode"),
   ("Automatischer Modus (AED) aktiviert", "AED-Modus"),
   ("Passage en mode automatisé (DAE)", "Mode DAE"))

# ---------------------------------------------------------------- prompts, keys
sec("Voice prompts and keys (codes 90 to 99)")
ev(90, "EV_SPK_PLAY", "spkPromptID", False,
   ("Voice prompt played", "Prompt"),
   ("Sprachanweisung ausgegeben", "Anweisung"),
   ("Message vocal diffusé", "Message"), prio=INST)
ev(91, "EV_ON_OFF_KEY_PRESSED", "-", False,
   ("On/off button pressed", "On/Off Button"),
   ("Ein/Aus-Taste gedrückt", "Ein/Aus-Taste"),
   ("Bouton marche/arrêt enfoncé", "Bouton M/A"), prio=INST)
ev(92, "EV_VOLUME_CHANGED", "i", False,
   ("Speaker volume changed", "Volume"),
   ("Lautstärke geändert", "Lautstärke"),
   ("Volume du haut-parleur modifié", "Volume"))
ev(93, "EV_CHILD_KEY", "b", True,
   ("Child key inserted", "Child Key"),
   ("Kinderschlüssel eingesteckt", "Kinderschlüssel"),
   ("Clé enfant insérée", "Clé enfant"), prio=INST)

# ---------------------------------------------------------------- battery, errors
sec("Battery, self-tests and errors (codes 100 to 119)")
ev(100, "EV_BATTERY_LEVEL", "i", False,
   ("Battery capacity remaining (percent)", "Battery"),
   ("Verbleibende Batteriekapazität (Prozent)", "Batterie"),
   ("Capacité restante de la batterie (pour cent)", "Batterie"))
ev(101, "EV_BATTERY_LOW", "-", True,
   ("Battery low", "Battery Low"),
   ("Batterie schwach", "Batt. schwach"),
   ("Batterie faible", "Batt. faible"))
ev(102, "EV_BATTERY_REPLACE", "-", True,
   ("Replace battery now", "Replace Battery"),
   ("Batterie jetzt ersetzen", "Batt. ersetzen"),
   ("Remplacer la batterie maintenant", "Rempl. batterie"))
ev(103, "EV_BATTERY_VOLTAGE", "i", False,
   ("Battery voltage (millivolts)", "Battery Voltage"),
   ("Batteriespannung (Millivolt)", "Batteriespannung"),
   ("Tension de la batterie (millivolts)", "Tension batt."))
ev(104, "EV_TEMPERATURE", "i", False,
   ("Device temperature (degrees Celsius)", "Temperature"),
   ("Gerätetemperatur (Grad Celsius)", "Temperatur"),
   ("Température de l'appareil (degrés Celsius)", "Température"))
ev(105, "EV_SELF_TEST_START", "-", False,
   ("Self-test started", "Self-Test"),
   ("Selbsttest gestartet", "Selbsttest"),
   ("Début de l'autotest", "Autotest"))
ev(106, "EV_SELF_TEST_FAILED", "errorModID", True,
   ("Self-test failed", "Self-Test Failed"),
   ("Selbsttest fehlgeschlagen", "Selbsttest Fehler"),
   ("Échec de l'autotest", "Échec autotest"))
ev(107, "EV_NEXT_SELF_TEST", "tim13", False,
   ("Next daily self-test (seconds since midnight)", "-"),
   ("Nächster täglicher Selbsttest (Sekunden seit Mitternacht)", "-"),
   ("Prochain autotest quotidien (secondes depuis minuit)", "-"))
ev(110, "EV_SYS_ERROR", "errorModID", True,
   ("Device error", "Device Error"),
   ("Gerätefehler", "Gerätefehler"),
   ("Erreur de l'appareil", "Erreur appareil"))
ev(111, "EV_SYS_WARNING", "errorModID", False,
   ("Device warning", "Device Warning"),
   ("Gerätewarnung", "Gerätewarnung"),
   ("Avertissement de l'appareil", "Avertissement"))
ev(112, "EV_SERVICE_REQUIRED", "-", True,
   ("Device service required", "Service Required"),
   ("Gerätewartung erforderlich", "Wartung nötig"),
   ("Maintenance de l'appareil requise", "Maintenance requise"))

# ---------------------------------------------------------------- tables
sec("Sub-event table energyLevelID: the selected shock energy, keyed by joules")
for j in (50, 70, 100, 120, 150, 170, 200, 300, 360):
    sub("energyLevelID", j, "ELEVEL_%dJ" % j,
        ("%d joules" % j, "%d J" % j), ("%d Joule" % j, "%d J" % j), ("%d joules" % j, "%d J" % j), vk="i")

sec("Sub-event table rhythmID: the rhythm class found by the analysis")
sub("rhythmID", 1, "RHYTHM_VF", ("Ventricular fibrillation", "VF"), ("Kammerflimmern", "VF"), ("Fibrillation ventriculaire", "FV"), shk="true")
sub("rhythmID", 2, "RHYTHM_VT", ("Ventricular tachycardia", "VT"), ("Ventrikuläre Tachykardie", "VT"), ("Tachycardie ventriculaire", "TV"), shk="true")
sub("rhythmID", 3, "RHYTHM_ASYSTOLE", ("Asystole", "Asystole"), ("Asystolie", "Asystolie"), ("Asystolie", "Asystolie"), shk="false")
sub("rhythmID", 4, "RHYTHM_NSR", ("Normal sinus rhythm", "NSR"), ("Normaler Sinusrhythmus", "NSR"), ("Rythme sinusal normal", "RSN"), shk="false")
sub("rhythmID", 5, "RHYTHM_OTHER_NON_SHOCKABLE", ("Other non-shockable rhythm", "Non-Shockable"), ("Anderer nicht defibrillierbarer Rhythmus", "Nicht defibr."), ("Autre rythme non choquable", "Non choquable"), shk="false")
sub("rhythmID", 6, "RHYTHM_NOISE", ("Signal too noisy to classify", "Noise"), ("Signal zu gestört für die Klassifikation", "Störung"), ("Signal trop bruité pour être classé", "Bruit"), shk="false")

sec("Sub-event table algoID: the analysis algorithm in use")
sub("algoID", 0, "ALGO_ADULT", ("Adult algorithm", "Adult"), ("Algorithmus für Erwachsene", "Erwachsene"), ("Algorithme adulte", "Adulte"))
sub("algoID", 1, "ALGO_PAEDIATRIC", ("Paediatric algorithm", "Paediatric"), ("Algorithmus für Kinder", "Kinder"), ("Algorithme pédiatrique", "Pédiatrique"))

sec("Sub-event table cprPromptID: CPR coaching")
sub("cprPromptID", 1, "CPR_COMPRESS", ("Give chest compressions", "Compress"), ("Thoraxkompressionen durchführen", "Drücken"), ("Effectuer des compressions thoraciques", "Compressions"))
sub("cprPromptID", 2, "CPR_BREATHE", ("Give two rescue breaths", "Breathe"), ("Zweimal beatmen", "Beatmen"), ("Donner deux insufflations", "Insufflations"))
sub("cprPromptID", 3, "CPR_PUSH_HARDER", ("Push harder", "Push Harder"), ("Fester drücken", "Fester"), ("Appuyer plus fort", "Plus fort"))
sub("cprPromptID", 4, "CPR_PUSH_FASTER", ("Push faster", "Push Faster"), ("Schneller drücken", "Schneller"), ("Appuyer plus vite", "Plus vite"))
sub("cprPromptID", 5, "CPR_SLOW_DOWN", ("Push slower", "Slower"), ("Langsamer drücken", "Langsamer"), ("Appuyer moins vite", "Moins vite"))

sec("Sub-event table spkPromptID: the voice prompts, keyed by prompt number")
P = [
 (1, "PROMPT_CALL_HELP", ("Call for emergency help now", "Call Help"), ("Rufen Sie jetzt den Notruf", "Notruf"), ("Appelez les secours maintenant", "Appel secours")),
 (2, "PROMPT_REMOVE_CLOTHING", ("Remove clothing from the patient's chest", "Remove Clothing"), ("Entfernen Sie die Kleidung vom Oberkörper des Patienten", "Oberkörper frei"), ("Dégagez la poitrine du patient", "Dégager poitrine")),
 (3, "PROMPT_APPLY_PADS", ("Apply pads to the patient's bare chest", "Apply Pads"), ("Kleben Sie die Elektroden auf die nackte Brust", "Elektroden kleben"), ("Collez les électrodes sur la poitrine nue", "Coller électrodes")),
 (4, "PROMPT_PEEL_PADS", ("Peel the pads from the liner", "Peel Pads"), ("Ziehen Sie die Elektroden von der Folie ab", "Folie abziehen"), ("Retirez les électrodes du support", "Retirer support")),
 (5, "PROMPT_PLUG_CONNECTOR", ("Plug in the pads connector", "Plug In"), ("Stecken Sie den Elektrodenstecker ein", "Stecker einstecken"), ("Branchez le connecteur des électrodes", "Brancher")),
 (6, "PROMPT_CHECK_PADS", ("Check pads", "Check Pads"), ("Elektroden prüfen", "Elektroden prüfen"), ("Vérifiez les électrodes", "Vérif. électrodes")),
 (7, "PROMPT_PRESS_PADS", ("Press pads firmly to the patient's bare skin", "Press Pads"), ("Drücken Sie die Elektroden fest auf die Haut", "Elektroden andrücken"), ("Appuyez fermement les électrodes sur la peau", "Appuyer électrodes")),
 (8, "PROMPT_DO_NOT_TOUCH", ("Do not touch the patient", "Do Not Touch"), ("Patienten nicht berühren", "Nicht berühren"), ("Ne touchez pas le patient", "Ne pas toucher")),
 (9, "PROMPT_ANALYSING", ("Analysing heart rhythm", "Analysing"), ("Herzrhythmus wird analysiert", "Analyse"), ("Analyse du rythme cardiaque", "Analyse")),
 (10, "PROMPT_SHOCK_ADVISED", ("Shock advised", "Shock Advised"), ("Schock empfohlen", "Schock empf."), ("Choc recommandé", "Choc recom.")),
 (11, "PROMPT_NO_SHOCK_ADVISED", ("No shock advised", "No Shock Adv."), ("Kein Schock empfohlen", "Kein Schock"), ("Choc non recommandé", "Pas de choc")),
 (12, "PROMPT_CHARGING", ("Charging", "Charging"), ("Gerät lädt", "Laden"), ("Charge en cours", "Charge")),
 (13, "PROMPT_STAND_CLEAR", ("Stand clear", "Stand Clear"), ("Zurücktreten", "Zurücktreten"), ("Écartez-vous", "Écartez-vous")),
 (14, "PROMPT_PRESS_SHOCK", ("Press the flashing shock button now", "Press Shock"), ("Drücken Sie jetzt die blinkende Schocktaste", "Schocktaste"), ("Appuyez maintenant sur le bouton de choc clignotant", "Appuyer choc")),
 (15, "PROMPT_SHOCK_DELIVERED", ("Shock delivered", "Shock Delivered"), ("Schock abgegeben", "Schock abgeg."), ("Choc délivré", "Choc délivré")),
 (16, "PROMPT_SHOCK_NOT_DELIVERED", ("Shock not delivered", "No Shock Deliv."), ("Schock nicht abgegeben", "Kein Schock abgeg."), ("Choc non délivré", "Choc non délivré")),
 (17, "PROMPT_MOTION_DETECTED", ("Motion detected, stop patient movement", "Motion"), ("Bewegung erkannt, Patienten ruhig halten", "Bewegung"), ("Mouvement détecté, immobilisez le patient", "Mouvement")),
 (18, "PROMPT_SERVICE_REQUIRED", ("Device service required", "Service"), ("Gerätewartung erforderlich", "Wartung"), ("Maintenance de l'appareil requise", "Maintenance")),
 (19, "PROMPT_START_CPR", ("Start CPR", "Start CPR"), ("Beginnen Sie mit der Herz-Lungen-Wiederbelebung", "HLW beginnen"), ("Commencez la RCP", "Débuter RCP")),
 (20, "PROMPT_CONTINUE_CPR", ("Continue CPR", "Continue CPR"), ("Setzen Sie die Herz-Lungen-Wiederbelebung fort", "HLW fortsetzen"), ("Continuez la RCP", "Continuer RCP")),
 (21, "PROMPT_STOP_CPR", ("Stop CPR", "Stop CPR"), ("Herz-Lungen-Wiederbelebung unterbrechen", "HLW stoppen"), ("Arrêtez la RCP", "Arrêter RCP")),
 (22, "PROMPT_GIVE_BREATHS", ("Give two breaths", "Give Breaths"), ("Zweimal beatmen", "Beatmen"), ("Donnez deux insufflations", "Insufflations")),
 (23, "PROMPT_OPEN_AIRWAY", ("Open the airway", "Open Airway"), ("Atemwege freimachen", "Atemwege frei"), ("Libérez les voies aériennes", "Voies aériennes")),
 (24, "PROMPT_SAFE_TO_TOUCH", ("It is safe to touch the patient", "Safe To Touch"), ("Patient darf berührt werden", "Berühren erlaubt"), ("Vous pouvez toucher le patient", "Contact autorisé")),
 (25, "PROMPT_REPLACE_BATTERY", ("Battery low, replace battery", "Replace Battery"), ("Batterie schwach, Batterie ersetzen", "Batt. ersetzen"), ("Batterie faible, remplacez la batterie", "Rempl. batterie")),
 (26, "PROMPT_PAEDIATRIC_PADS", ("Paediatric pads connected", "Paediatric Pads"), ("Kinderelektroden angeschlossen", "Kinderelektroden"), ("Électrodes pédiatriques connectées", "Électr. pédiatr.")),
 (27, "PROMPT_CHECK_BREATHING", ("Check for normal breathing", "Check Breathing"), ("Auf normale Atmung prüfen", "Atmung prüfen"), ("Vérifiez si la respiration est normale", "Vérif. respiration")),
 (28, "PROMPT_HAND_POSITION", ("Place the heel of your hand on the centre of the chest", "Hand Position"), ("Legen Sie den Handballen auf die Mitte der Brust", "Handposition"), ("Placez le talon de la main au centre de la poitrine", "Position mains")),
 (29, "PROMPT_PUSH_DEPTH", ("Push down firmly 5 to 6 cm", "Push Down"), ("Drücken Sie den Brustkorb 5 bis 6 cm tief", "Tief drücken"), ("Enfoncez fermement de 5 à 6 cm", "Enfoncer")),
 (30, "PROMPT_PUSH_HARDER", ("Push harder", "Push Harder"), ("Fester drücken", "Fester"), ("Appuyez plus fort", "Plus fort")),
 (31, "PROMPT_PUSH_FASTER", ("Push faster", "Push Faster"), ("Schneller drücken", "Schneller"), ("Appuyez plus vite", "Plus vite")),
 (32, "PROMPT_CHECK_PATIENT", ("Check the patient", "Check Patient"), ("Patienten prüfen", "Patient prüfen"), ("Vérifiez le patient", "Vérifier patient")),
 (33, "PROMPT_MANUAL_MODE", ("Manual mode", "Manual"), ("Manueller Modus", "Manuell"), ("Mode manuel", "Manuel")),
 (34, "PROMPT_MONITOR_MODE", ("Monitoring mode", "Monitor"), ("Überwachungsmodus", "Überwachung"), ("Mode surveillance", "Surveillance")),
 (35, "PROMPT_SHOCK_CANCELLED", ("Shock cancelled", "Shock Cancelled"), ("Schock abgebrochen", "Schock abgebr."), ("Choc annulé", "Choc annulé")),
 (36, "PROMPT_CHILD_KEY", ("Child key inserted", "Child Key"), ("Kinderschlüssel eingesteckt", "Kinderschlüssel"), ("Clé enfant insérée", "Clé enfant")),
 (50, "PROMPT_SELF_TEST_RUNNING", ("Self-test in progress", "Self-Test"), ("Selbsttest läuft", "Selbsttest"), ("Autotest en cours", "Autotest")),
 (51, "PROMPT_SELF_TEST_FAILED", ("Self-test failed, device service required", "Self-Test Failed"), ("Selbsttest fehlgeschlagen, Wartung erforderlich", "Selbsttest Fehler"), ("Échec de l'autotest, maintenance requise", "Échec autotest")),
 (52, "PROMPT_BATTERY_OK", ("Battery OK", "Battery OK"), ("Batterie in Ordnung", "Batterie OK"), ("Batterie en bon état", "Batterie OK")),
 (53, "PROMPT_SWITCHING_OFF", ("Device switching off", "Switching Off"), ("Gerät schaltet aus", "Ausschalten"), ("Arrêt de l'appareil", "Arrêt")),
 (54, "PROMPT_SELF_TEST_PASSED", ("ECG check passed, device ready for use", "Device Ready"), ("EKG-Prüfung bestanden, Gerät einsatzbereit", "Einsatzbereit"), ("Contrôle ECG réussi, appareil prêt à l'emploi", "Appareil prêt")),
]
for code, mn, en, de, fr in P:
    sub("spkPromptID", code, mn, en, de, fr)

sec("Sub-event table errorModID: the device module that reported an error, keyed by error number")
E = [
 (1, "ERRMOD_MAIN_CPU", ("Main processor", "CPU Fault"), ("Hauptprozessor", "CPU-Fehler"), ("Processeur principal", "Défaut UC")),
 (2, "ERRMOD_HV_CHARGER", ("High-voltage charger", "Charger Fault"), ("Hochspannungsladeschaltung", "Ladefehler"), ("Circuit de charge haute tension", "Défaut charge")),
 (3, "ERRMOD_HV_SWITCH", ("Shock delivery circuit", "Shock Circuit Fault"), ("Schockabgabeschaltung", "Schockkreis-Fehler"), ("Circuit de délivrance du choc", "Défaut circuit choc")),
 (4, "ERRMOD_ECG_FRONT_END", ("ECG amplifier", "ECG Fault"), ("EKG-Verstärker", "EKG-Fehler"), ("Amplificateur ECG", "Défaut ECG")),
 (5, "ERRMOD_IMPEDANCE", ("Impedance measurement", "Impedance Fault"), ("Impedanzmessung", "Impedanzfehler"), ("Mesure d'impédance", "Défaut impédance")),
 (6, "ERRMOD_SPEECH", ("Speech chip", "Speech Fault"), ("Sprachbaustein", "Sprachfehler"), ("Circuit vocal", "Défaut vocal")),
 (7, "ERRMOD_FLASH", ("Event memory", "Memory Fault"), ("Ereignisspeicher", "Speicherfehler"), ("Mémoire des événements", "Défaut mémoire")),
 (8, "ERRMOD_RTC", ("Real-time clock", "Clock Fault"), ("Echtzeituhr", "Uhrfehler"), ("Horloge temps réel", "Défaut horloge")),
 (9, "ERRMOD_BATTERY", ("Battery", "Battery Fault"), ("Batterie", "Batteriefehler"), ("Batterie", "Défaut batterie")),
 (10, "ERRMOD_KEYPAD", ("Buttons", "Button Fault"), ("Tasten", "Tastenfehler"), ("Boutons", "Défaut boutons")),
 (11, "ERRMOD_PADS_CONNECTOR", ("Pads connector", "Connector Fault"), ("Elektrodenanschluss", "Anschlussfehler"), ("Connecteur des électrodes", "Défaut connecteur")),
 (12, "ERRMOD_WATCHDOG", ("Watchdog", "Watchdog Reset"), ("Watchdog", "Watchdog-Reset"), ("Chien de garde", "Réinit. chien garde")),
 (13, "ERRMOD_TEMPERATURE", ("Temperature out of range", "Temperature Fault"), ("Temperatur außerhalb des Bereichs", "Temperaturfehler"), ("Température hors plage", "Défaut température")),
 (14, "ERRMOD_INDICATORS", ("Indicator lamps", "Indicator Fault"), ("Anzeigelampen", "Anzeigefehler"), ("Voyants", "Défaut voyants")),
]
for code, mn, en, de, fr in E:
    sub("errorModID", code, mn, en, de, fr)

L = {  # code -> (en, de, fr)
 "EN_GB": ("English (UK)", "Englisch (GB)", "Anglais (R.-U.)"),
 "EN_US": ("English (US)", "Englisch (US)", "Anglais (É.-U.)"),
 "DE": ("German", "Deutsch", "Allemand"),
 "FR": ("French", "Französisch", "Français"),
 "NL": ("Dutch", "Niederländisch", "Néerlandais"),
 "IT": ("Italian", "Italienisch", "Italien"),
 "ES": ("Spanish", "Spanisch", "Espagnol"),
 "PT": ("Portuguese", "Portugiesisch", "Portugais"),
 "SV": ("Swedish", "Schwedisch", "Suédois"),
 "DA": ("Danish", "Dänisch", "Danois"),
 "NO": ("Norwegian", "Norwegisch", "Norvégien"),
 "FI": ("Finnish", "Finnisch", "Finnois"),
 "PL": ("Polish", "Polnisch", "Polonais"),
 "RU": ("Russian", "Russisch", "Russe"),
 "EL": ("Greek", "Griechisch", "Grec"),
 "TR": ("Turkish", "Türkisch", "Turc"),
 "AR": ("Arabic", "Arabisch", "Arabe"),
}
LOC = {"EN_GB": "en_GB", "EN_US": "en_US", "DE": "de_DE", "FR": "fr_FR", "NL": "nl_NL", "IT": "it_IT",
       "ES": "es_ES", "PT": "pt_PT", "SV": "sv_SE", "DA": "da_DK", "NO": "nb_NO", "FI": "fi_FI",
       "PL": "pl_PL", "RU": "ru_RU", "EL": "el_GR", "TR": "tr_TR", "AR": "ar"}

sec("Sub-event table padLangID: voice languages of the analogue speech chips, keyed by language id.\n"
    "#\tThe text from CHIP on in the mnemonic names the chip family; the short description before\n"
    "#\t\" - \" is the language name offered in the PAD settings.")
analog = [("EN_GB", "A"), ("DE", "A"), ("FR", "A"), ("NL", "A"), ("IT", "A"), ("ES", "A"), ("SV", "A"),
          ("DA", "A"), ("NO", "A"), ("EN_US", "B"), ("PT", "B"), ("FI", "B"), ("PL", "B")]
for i, (k, chip) in enumerate(analog, start=1):
    en, de, fr = L[k]
    sub("padLangID", i, "LANG_%s_CHIP%s" % (k, chip),
        ("%s voice prompts, analogue speech chip %s" % (en, chip), "%s - Chip %s" % (en, chip)),
        ("Sprachanweisungen %s, analoger Sprachbaustein %s" % (de, chip), "%s - Baustein %s" % (de, chip)),
        ("Messages vocaux : %s, circuit vocal analogique %s" % (fr, chip), "%s - Circuit %s" % (fr, chip)))

sec("Sub-event table padDigLangID: prompt images for the digital speech chip of the standard PAD,\n"
    "#\tkeyed by language id from 0. The text from DIG on in the mnemonic names the chip family; the\n"
    "#\tdescription is the base name of the prompt image in Languages (the same in every language\n"
    "#\tcopy of this file); the short description before \" - \" is the language name.")
digital = ["EN_US", "EN_GB", "DE", "FR", "NL", "IT", "ES", "PT", "SV", "DA", "NO", "FI", "PL"]
wide = ["RU", "EL", "TR", "AR"]
code = 0
for k in digital + wide:
    en, de, fr = L[k]
    fam = "DIGA" if k in digital else "DIGB"
    name = "pad_%s_%s" % (LOC[k], "std" if fam == "DIGA" else "wide")
    sub("padDigLangID", code, "LANG_%s_%s" % (k, fam),
        (name, "%s - Standard" % en), (name, "%s - Standard" % de), (name, "%s - Standard" % fr))
    code += 1

sec("Sub-event table extendedPadDigLangID: prompt images for the automatic-shock PAD, keyed by\n"
    "#\tlanguage id from 50; same layout as padDigLangID.")
code = 50
for k in ["EN_US", "EN_GB", "DE", "FR", "NL", "IT", "ES", "PT", "SV"]:
    en, de, fr = L[k]
    name = "pad_%s_auto" % LOC[k]
    sub("extendedPadDigLangID", code, "LANG_%s_DIGX" % k,
        (name, "%s - Automatic" % en), (name, "%s - Automatik" % de), (name, "%s - Automatique" % fr))
    code += 1

TITLE = {"en": "Event-code catalogue for Veyrant PAD and PDU defibrillators (English)",
         "de": "Event-code catalogue for Veyrant PAD and PDU defibrillators (German / Deutsch)",
         "fr": "Event-code catalogue for Veyrant PAD and PDU defibrillators (French / Français)"}

HEADER = """#
# One entry per line, ten fields separated by TABs (a run of TABs is one separator):
#   1 kind           "event" for a device event; otherwise the sub-event table the entry belongs to
#   2 code           event code (events) or parameter value (sub-events), decimal
#   3 mnemonic       the name the program looks the entry up by
#   4 value kind     - none, i integer, b boolean, l integer (sector numbers); any other text
#                    names the sub-event table that decodes the parameter (tim13: time of day
#                    packed as hours, minutes, seconds in the top three bytes)
#   5 verbose        true: a detail event, listed only in full event logs
#   6 filter         true: shown in the event list and on the ECG strips
#   7 description
#   8 short description, used for the event list and the strip labels; - for none
#   9 shockable      true shockable, false not shockable, - not applicable
#  10 priority       0 normal, 5 rhythm analysis, 10 shock, 15/20 pads on/off,
#                    25/30 CPR period begin/end, 35/40 haemodynamic reference on/off,
#                    45 instant (keys, voice prompts)
# Lines starting with # are comments.
#
# Event codes (stable: the device writes them, the program finds them by mnemonic):
#     1 -  13  therapy: charging, charged, shock, internal discharge, energy, advice
#    20 -  39  start-up block (year, month, day, weekday, hour, minute, second in this
#              order, then EV_AUTOSTART), recording sectors, software version, power,
#              clock
#    40 -  47  device serial number digits EV_SN_1 .. EV_SN_8
#    50 -  56  electrode pads, impedance, motion, impedance-cardiogram reference
#    60 -  67  rhythm analysis, analysis algorithm, paediatric mode, heart rate
#    70 -  74  CPR periods, coaching prompts, metronome
#    80 -  83  operating modes: manual, monitor, check patient, AED
#    90 -  93  voice prompts played, keys, volume, child key
#   100 - 112  battery, self-tests, errors and warnings
# Sub-event tables: energyLevelID, rhythmID, algoID, cprPromptID, spkPromptID, errorModID,
# padLangID, padDigLangID, extendedPadDigLangID.
"""

def fmt_bool(b): return "true" if b else "false"

for li, lang in enumerate(["en", "de", "fr"]):
    lines = ["# " + TITLE[lang], "#\t$Revision: 1.0 $", HEADER.rstrip("\n")]
    for r in R:
        if r[0] == "#":
            lines.append("")
            lines.append("#\t" + r[1])
            continue
        kind, code, mn, vk, verbose, filt, en, de, fr, shk, prio = r
        d, s = (en, de, fr)[li]
        for f in (d, s):
            assert "\t" not in f and f
        lines.append("\t".join([kind, str(code), mn, vk, fmt_bool(verbose), fmt_bool(filt), d, s, shk, str(prio)]))
    with open(os.path.join(OUT, "%s_veyoptions.conf" % lang), "w", encoding="utf-8", newline="\n") as fh:
        fh.write("\n".join(lines) + "\n")
print(len([r for r in R if r[0] != "#"]), "entries")
