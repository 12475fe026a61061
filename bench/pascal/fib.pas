// Recursive calls: the N-th Fibonacci number.
function Fib(N: Integer): Integer;
begin
  if N < 2 then
    Result := N
  else
    Result := Fib(N - 1) + Fib(N - 2);
end;

function Run(N: Integer): Integer;
begin
  Result := Fib(N);
end;
