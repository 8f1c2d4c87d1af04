import QtQuick
import Brenmoor.Home
import Brenmoor.Kit

// The day hero with its own fade: opacity from 0 to 1 over the first 70 %
// of the hero's entrance, on an ease-out cubic.
Item {
    id: hero

    required property HomeController home

    objectName: "home-hero-entrance"
    width: parent ? parent.width : 0
    height: card.implicitHeight
    opacity: hero.home.heroOpacity(hero.home.heroController.value)

    HomeDayHero {
        id: card
        objectName: "home-hero-card"
        width: parent.width
        height: implicitHeight
        heading: hero.home.hero.heading
        taskLine: hero.home.hero.taskLine
        hourSlots: hero.home.hero.hourSlots
        clockText: hero.home.hero.clockText
        focusText: hero.home.hero.focusText
        taskText: hero.home.hero.taskText
        streakText: hero.home.hero.streakText
    }
}
