ROOM_PATH = "files/rooms/env/"
PROFILE_PATH = "Files/Rooms/Env/mine/"
