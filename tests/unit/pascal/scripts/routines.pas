// Procedures and functions: parameters, results, recursion, forward declarations.
var
  Counter: Integer;
  Log: String;

function Fib(N: Integer): Integer;
begin
  if N < 2 then
    Fib := N
  else
    Fib := Fib(N - 1) + Fib(N - 2);
end;

function Ackermann(M, N: Integer): Integer;
begin
  if M = 0 then
    Result := N + 1
  else if N = 0 then
    Result := Ackermann(M - 1, 1)
  else
    Result := Ackermann(M - 1, Ackermann(M, N - 1));
end;

procedure Swap(var A, B: Integer);
var
  T: Integer;
begin
  T := A;
  A := B;
  B := T;
end;

procedure AppendTo(var S: String; const Suffix: String);
begin
  S := S + Suffix;
end;

procedure ChangeCopy(N: Integer; S: String);
begin
  N := N * 2;
  S := S + '!';
end;

function IsOdd(N: Integer): Boolean; forward;

function IsEven(N: Integer): Boolean;
begin
  if N = 0 then Result := True else Result := IsOdd(N - 1);
end;

function IsOdd(N: Integer): Boolean;
begin
  if N = 0 then Result := False else Result := IsEven(N - 1);
end;

procedure Tick;
begin
  Counter := Counter + 1;
  Log := Log + '.';
end;

function Twice(const S: String): String;
begin
  Result := S + S;
end;

function Counted: Integer;
begin
  Tick;
  Result := Counter;
end;

var
  X, Y: Integer;
  S: String;
begin
  WriteLn(IntToStr(Fib(15)));                  // expect: 610
  WriteLn(IntToStr(Ackermann(2, 3)));          // expect: 9
  X := 1;
  Y := 2;
  Swap(X, Y);
  WriteLn(IntToStr(X) + IntToStr(Y));          // expect: 21
  S := 'a';
  AppendTo(S, 'b');
  AppendTo(S, Twice('c'));
  WriteLn(S);                                  // expect: abcc
  ChangeCopy(X, S);
  WriteLn(IntToStr(X) + S);                    // expect: 2abcc
  if IsEven(10) and IsOdd(7) and not IsOdd(4) then WriteLn('parity'); // expect: parity
  Counter := 0;
  Log := '';
  Tick;
  Tick;
  WriteLn(IntToStr(Counted) + Log);            // expect: 3...
  WriteLn(Twice(Twice('ab')));                 // expect: abababab
  WriteLn(IntToStr(Length(Twice(IntToStr(Fib(10)))))); // expect: 4
end.
