#!/usr/bin/env python3
"""Source of po/de/trace.po and po/fr/trace.po: the trace dialog, its
recording player and the printed report. Edit here, then run it."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import mkpo  # noqa: E402

# English, German, French
TEXTS = [
    # TRANSLATORS: unit of the amplitude scale beside the ECG strips
    ("mV", "mV", "mV"),
    ("Play", "Abspielen", "Lire"),
    ("Pause", "Pause", "Pause"),
    ("Stop", "Stopp", "Arrêt"),
    ("The recording cannot be played on this system.",
     "Die Aufnahme kann auf diesem System nicht abgespielt werden.",
     "L'enregistrement ne peut pas être lu sur ce système."),
    ("View Event", "Ereignis anzeigen", "Afficher l'événement"),
    ("This event holds no ECG recording to show.",
     "Dieses Ereignis enthält keine EKG-Aufzeichnung zum Anzeigen.",
     "Cet événement ne contient aucun enregistrement ECG à afficher."),
    ("The ECG recording of this event could not be shown.",
     "Die EKG-Aufzeichnung dieses Ereignisses konnte nicht angezeigt werden.",
     "L'enregistrement ECG de cet événement n'a pas pu être affiché."),
    ("Please check that the working folder can be written to and has free space.",
     "Bitte prüfen Sie, ob der Arbeitsordner beschreibbar ist und freien Speicherplatz hat.",
     "Vérifiez que le dossier de travail est accessible en écriture et dispose d'espace libre."),
    ("*Untitled", "*Unbenannt", "*Sans titre"),
    ("Save", "Speichern", "Enregistrer"),
    ("Print", "Drucken", "Imprimer"),
    ("Print Preview", "Druckvorschau", "Aperçu avant impression"),
    ("Back", "Zurück", "Retour"),
    ("ID: ", "ID: ", "ID : "),
    ("Surname: ", "Nachname: ", "Nom : "),
    ("Forename: ", "Vorname: ", "Prénom : "),
    ("D.O.B.: ", "Geb.: ", "Né(e) le : "),
    ("The record %s already exists. Save operation has been aborted",
     "Der Datensatz %s existiert bereits. Das Speichern wurde abgebrochen",
     "L'enregistrement %s existe déjà. L'enregistrement a été annulé"),
    ("Error", "Fehler", "Erreur"),
    ("Event NOT saved", "Ereignis NICHT gespeichert", "Événement NON enregistré"),
    ("Save Status", "Speicherstatus", "État de l'enregistrement"),
    ("Event successfully saved", "Ereignis erfolgreich gespeichert", "Événement enregistré avec succès"),
    ("Untitled Corda ZOR Printout", "Unbenannter Corda ZOR-Ausdruck", "Impression Corda ZOR sans titre"),
    ("There was a problem printing.", "Beim Drucken ist ein Problem aufgetreten.",
     "Un problème est survenu lors de l'impression."),
    ("Perhaps your current printer is not set correctly?",
     "Ist Ihr aktueller Drucker vielleicht nicht richtig eingerichtet?",
     "Votre imprimante actuelle n'est peut-être pas configurée correctement ?"),
    ("Printing", "Drucken", "Impression"),
    ("You canceled printing", "Sie haben das Drucken abgebrochen", "Vous avez annulé l'impression"),
    ("There was a problem previewing.", "Bei der Vorschau ist ein Problem aufgetreten.",
     "Un problème est survenu lors de l'aperçu."),
    ("Previewing", "Vorschau", "Aperçu"),
    ("Corda ZOR Print Preview", "Corda ZOR Druckvorschau", "Aperçu avant impression Corda ZOR"),
    ("Record : ", "Datensatz : ", "Enregistrement : "),
    ("Surname : ", "Nachname : ", "Nom : "),
    ("Forename : ", "Vorname : ", "Prénom : "),
    ("Date of Birth : ", "Geburtsdatum : ", "Date de naissance : "),
    ("Patient ID : ", "Patienten-ID : ", "ID patient : "),
    ("Event Date and Time : ", "Datum und Uhrzeit des Ereignisses : ", "Date et heure de l'événement : "),
    ("Channel Info : ", "Kanalinfo : ", "Informations sur le canal : "),
    ("Brenlow Veyrant ECG Trace (mV)", "Brenlow Veyrant EKG-Kurve (mV)", "Tracé ECG Brenlow Veyrant (mV)"),
    ("Low pass cut off (Hz) : 20.0  High pass cut off (Hz) : 1.0",
     "Tiefpass-Grenzfrequenz (Hz) : 20.0  Hochpass-Grenzfrequenz (Hz) : 1.0",
     "Coupure passe-bas (Hz) : 20.0  Coupure passe-haut (Hz) : 1.0"),
    ("Baseline adjustment : 0", "Grundlinienkorrektur : 0", "Correction de la ligne de base : 0"),
    ("Event list :-", "Ereignisliste :-", "Liste des événements :-"),
    ("Page %d of %d", "Seite %d von %d", "Page %d sur %d"),
]

if __name__ == '__main__':
    here = os.path.dirname(os.path.abspath(__file__))
    for index, lang in ((1, 'de'), (2, 'fr')):
        mkpo.write(os.path.join(here, '..', lang, 'trace.po'), lang,
                   'trace dialog, recording player and printout',
                   [(t[0], t[index]) for t in TEXTS])
